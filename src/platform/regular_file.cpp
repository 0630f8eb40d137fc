/*
 * Reads a file into memory in chunks and turns each failure into a status with a message. The path
 * is checked before opening and the descriptor again after it, and only then does the read loop
 * run. The loop goes on while the status is Read, so storing a failure is also what ends it, and
 * control still reaches the close below.
 */
#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Bytes stay empty, so a failure never carries part of a file.
RegularFileRead Failure(RegularFileRead::Status status, std::string problem) {
    RegularFileRead result;
    result.status = status;
    result.problem = std::move(problem);
    return result;
}

RegularFileRead OpenFailure(int error) {
    // ENOTDIR: some part of the folder path is a plain file, so there is no such file either.
    if (error == ENOENT || error == ENOTDIR) {
        return Failure(RegularFileRead::Status::Missing, std::strerror(error));
    }
    if (error == EACCES || error == EPERM) {
        return Failure(RegularFileRead::Status::Denied, "permission denied");
    }
    return Failure(RegularFileRead::Status::Failed, std::strerror(error));
}

} // namespace

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    struct stat info {};
    // Checked before opening because opening a pipe or device can itself block or have effects.
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &info) != 0) {
        return OpenFailure(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(RegularFileRead::Status::NotRegular,
                       std::string("it is ") + KindOfFile(info.st_mode) + ", not a regular file");
    }
    // Non-blocking, so that a file swapped for a pipe since the check cannot stall the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return OpenFailure(errno);
    }
    // The path may name something else by now; the descriptor stays tied to what was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure(RegularFileRead::Status::NotRegular, "it is not a regular file");
    }
    RegularFileRead result;
    result.status = RegularFileRead::Status::Read;
    char buffer[8192];
    while (result.status == RegularFileRead::Status::Read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.bytes.append(buffer, static_cast<std::size_t>(n));
            // Counts the bytes really read, so a file that grows meanwhile is still capped.
            // Exactly maxBytes passes.
            if (result.bytes.size() > maxBytes) {
                result = Failure(RegularFileRead::Status::TooLarge,
                                 "it is larger than " + std::to_string(maxBytes) + " bytes");
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // An interrupted read (EINTR) skips this and leaves the status at Read, so the loop
            // tries again.
            result = Failure(RegularFileRead::Status::Failed, std::strerror(errno));
        }
    }
    ::close(fd);
    return result;
}

} // namespace dw
