#pragma once

#include <cstddef>
#include <string>

namespace dw {

/// What reading a file that must be a regular one of bounded size came to.
struct RegularFileRead {
    enum class Status {
        Read,
        /// No such file (nor its folder).
        Missing,
        /// The file exists but may not be opened.
        Denied,
        /// A folder, a device, a pipe or a socket: never opened, so nothing blocks or streams forever.
        NotRegular,
        /// Larger than the cap; only the cap and one byte were read.
        TooLarge,
        /// Any other error.
        Failed,
    };
    Status status = Status::Missing;
    std::string bytes;
    /// Why it is not Read, in words for a message.
    std::string problem;
};

/// Reads a whole regular file of at most `maxBytes` bytes.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace dw
