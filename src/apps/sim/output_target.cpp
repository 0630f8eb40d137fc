/*
 * Judges an output path from file status and permissions, without opening or creating anything. An
 * existing target is judged by its type and write permission, a missing one by the folder that
 * would hold it. Each rejection goes through one throwing helper, so a normal return means that
 * the path passed.
 */
#include "apps/sim/output_target.h"

#include "apps/sim/sim_error.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

[[noreturn]] void Refuse(const std::string& option, const std::string& path, const std::string& why) {
    throw SimError(option + " '" + ShownPath(path) + "' cannot be written: " + why);
}

const char* KindOfTarget(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a pipe";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket";
    }
    // Regular files and character devices were accepted by the caller, so a block device is what
    // remains here.
    return "it is a block device";
}

} // namespace

void CheckOutputTarget(const std::string& option, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) {
            Refuse(option, path, KindOfTarget(info.st_mode));
        }
        if (::access(path.c_str(), W_OK) != 0) {
            Refuse(option, path, std::strerror(errno));
        }
        return;
    }
    // Only a missing file goes on to the folder check; a path that runs through a regular file
    // fails with ENOTDIR and is refused here.
    if (errno != ENOENT) {
        Refuse(option, path, std::strerror(errno));
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as `out.txt` has an empty parent, which means the current folder.
    const std::string folder = parent.empty() ? "." : parent.string();
    if (::stat(folder.c_str(), &info) != 0) {
        Refuse(option, path, "its folder " + ShownPath(folder) + " does not exist");
    }
    if (!S_ISDIR(info.st_mode)) {
        Refuse(option, path, ShownPath(folder) + " is not a folder");
    }
    // Creating a file in a folder takes search permission as well as write permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        Refuse(option, path, "its folder " + ShownPath(folder) + ": " + std::strerror(errno));
    }
}

} // namespace dw
