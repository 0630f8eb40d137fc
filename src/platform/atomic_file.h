#pragma once

#include <string>

namespace dw {

/// "ACTION PATH: the system's reason for `error`", for messages about a failed file operation.
std::string ErrnoText(const std::string& action, const std::string& path, int error);

/// Writes `bytes` to "<path>.tmp", syncs it, renames it over `path` and syncs `folder` (the folder holding
/// `path`; empty for the current one), so `path` always holds either its old or its new full content,
/// whenever the process dies, and no one ever sees a part-written file under its name. Removes the temp
/// file on failure, with `error` saying why.
bool WriteFileAtomically(const std::string& folder, const std::string& path, const std::string& bytes,
                         std::string& error);

/// Writes `bytes` to a new file `path` (never over an existing one) and syncs it and its folder.
/// False with `error` set when the file exists or cannot be written whole; a partial file is removed.
bool WriteNewFile(const std::string& folder, const std::string& path, const std::string& bytes,
                  std::string& error);

/// True when something (a file, a folder, a dangling link) has that name.
bool PathExists(const std::string& path);

} // namespace dw
