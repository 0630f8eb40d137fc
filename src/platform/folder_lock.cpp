/*
 * Holds a folder for one owner through a non-blocking flock on a file inside it. The lock belongs
 * to the open descriptor, so closing that descriptor releases it, and fd_ is set only once the
 * lock is taken.
 */
#include "platform/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace dw {

FolderLock::FolderLock(std::string folder) : folder_(std::move(folder)) {
    TryAgain();
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void FolderLock::TryAgain() {
    if (fd_ >= 0) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    const std::string path = (std::filesystem::path(folder_) / kFileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, because close may overwrite errno. Closing before the throw matters too:
        // when the constructor throws, the destructor does not run.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            throw PreferencesInUse(InUseMessage(folder_));
        }
        return;
    }
    fd_ = fd;
}

std::string FolderLock::InUseMessage(const std::string& folder) {
    return "the preferences folder " + folder +
           " is in use: another Deepwake (a game or a simulator) uses it; close that one first, or give "
           "this one another folder";
}

} // namespace dw
