#pragma once

#include <string>

namespace dw {

/// Checks, before a run starts, that an output file named on the command line (`option` FILE) can be
/// written. Accepted: a regular file (created or replaced), or a character device such as /dev/null or
/// /dev/full, which never blocks (a write that fails there, as on a full disk, is found when the output
/// is closed). Refused with SimError: a folder, a pipe (with no reader it would block the run), a socket
/// or a block device, and a file whose folder does not exist or may not be written.
void CheckOutputTarget(const std::string& option, const std::string& path);

} // namespace dw
