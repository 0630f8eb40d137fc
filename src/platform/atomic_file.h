#pragma once

#include <string>

namespace dw {

/// "<action> <path>: <the system's text for errno `error`>", for log lines.
std::string ErrnoText(const std::string& action, const std::string& path, int error);

/// Writes `bytes` to "<path>.tmp", syncs it, renames it over `path` and syncs
/// `folder` (the folder holding `path`; empty for the current one), so `path`
/// always holds either its old or its new full content, and no one ever sees a
/// part-written file under its name. Removes the temp file on failure; false
/// with `error` saying what failed.
bool WriteFileAtomically(const std::string& folder, const std::string& path, const std::string& bytes,
                         std::string& error);

} // namespace dw
