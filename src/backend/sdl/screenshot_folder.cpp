/*
 * Picks the folder for screenshots and decides which bare file names are accepted.
 * UserScreenshotFolder gathers the candidates from the environment, asking the account database
 * only when HOME is not an absolute path, and passes them to ScreenshotFolder, which does no
 * lookups of its own. An empty string means no folder was found. No function here creates the
 * folder or checks that it exists.
 */
#include "backend/sdl/screenshot_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace dw {

namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kExtension = ".png";

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

/// `root` and `tail` (which starts with a slash) with no doubled slash between them.
std::string Join(std::string root, std::string_view tail) {
    // A root of "/home/a//" gives "/home/a/Pictures/deepwake". A root of "/" shrinks to nothing,
    // and the slash that starts the tail keeps the result absolute.
    while (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    return root.append(tail);
}

bool IsNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

std::string AccountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit. The strings of `entry` live in this buffer,
    // so pw_dir must be copied out before it goes.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        !IsAbsolute(found->pw_dir)) {
        return {};
    }
    return found->pw_dir;
}

} // namespace

std::string ScreenshotFolder(const char* picturesDir, const char* home) {
    if (IsAbsolute(picturesDir)) {
        return Join(picturesDir, "/deepwake");
    }
    if (IsAbsolute(home)) {
        return Join(home, "/Pictures/deepwake");
    }
    return {};
}

std::string UserScreenshotFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) {
        return ScreenshotFolder(std::getenv("XDG_PICTURES_DIR"), home);
    }
    const std::string account = AccountHome();
    return ScreenshotFolder(std::getenv("XDG_PICTURES_DIR"), account.empty() ? nullptr : account.c_str());
}

bool IsPlainScreenshotName(std::string_view name) {
    // The length test comes first: it keeps front() off an empty name and stops the subtraction
    // below from wrapping for a name such as "a".
    if (name.size() <= kExtension.size() || name.size() > kMaxNameBytes || name.front() == '.' ||
        name.substr(name.size() - kExtension.size()) != kExtension ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        if (!IsNameByte(c)) {
            return false;
        }
    }
    return true;
}

} // namespace dw
