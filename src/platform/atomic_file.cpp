/*
 * Writes whole files durably with POSIX calls. Both writers share the same steps: open, write and
 * sync the contents, close, then sync the folder so that the new name also survives a crash.
 * Replacing goes through a temporary file and a rename, while creating opens the final name
 * directly. Failures return false with a message built from errno.
 */
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

constexpr const char* kTempSuffix = ".tmp";

bool SyncFolder(const std::string& folder, std::string& error) {
    const std::string target = folder.empty() ? "." : folder;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open folder", target, errno);
        return false;
    }
    // EINVAL means the file system has no folder sync; the rename is then as durable as it gets.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    if (!synced) {
        error = ErrnoText("cannot sync folder", target, errno);
    }
    ::close(fd);
    return synced;
}

/// Writes all of `bytes` to the open file, syncs and closes it; false with `error` on any failure.
bool WriteSyncClose(int fd, const std::string& path, const std::string& bytes, std::string& error) {
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from the count so far; a
        // call interrupted by a signal (EINTR) adds nothing and is retried.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR) {
            error = ErrnoText("cannot write", path, errno);
            ok = false;
        } else if (n > 0) {
            written += static_cast<std::size_t>(n);
        }
    }
    // The contents must reach the disk before WriteFileAtomically renames the file; otherwise a
    // crash could leave the final name on incomplete data.
    if (ok && ::fsync(fd) != 0) {
        error = ErrnoText("cannot sync", path, errno);
        ok = false;
    }
    // The descriptor is closed even after a failure, but a close error is reported only when
    // nothing failed earlier, so the first reason is kept.
    if (::close(fd) != 0 && ok) {
        error = ErrnoText("cannot close", path, errno);
        ok = false;
    }
    return ok;
}

} // namespace

std::string ErrnoText(const std::string& action, const std::string& path, int error) {
    return action + " " + path + ": " + std::strerror(error);
}

bool WriteFileAtomically(const std::string& folder, const std::string& path, const std::string& bytes,
                         std::string& error) {
    const std::string tempPath = path + kTempSuffix;
    // O_TRUNC empties a temp file that an interrupted run left behind.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", tempPath, errno);
        return false;
    }
    bool ok = WriteSyncClose(fd, tempPath, bytes, error);
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot rename " + tempPath + " to", path, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // The rename has already happened, so a false result from here still leaves the new contents
    // under `path`.
    return SyncFolder(folder, error);
}

bool WriteNewFile(const std::string& folder, const std::string& path, const std::string& bytes,
                  std::string& error) {
    // O_EXCL makes the existence check and the creation one step, so no other process can slip a
    // file in between.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", path, errno);
        return false;
    }
    if (!WriteSyncClose(fd, path, bytes, error)) {
        ::unlink(path.c_str());
        return false;
    }
    return SyncFolder(folder, error);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself, where stat would fail on a dangling one.
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace dw
