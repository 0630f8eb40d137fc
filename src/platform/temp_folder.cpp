/*
 * Creates a uniquely named folder on construction and deletes it on destruction, leaving mkdtemp
 * to pick the name and create the folder in one step.
 */
#include "platform/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace dw {
namespace {

std::filesystem::path SystemTemporaryFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // Reached, for example, when TMPDIR names a folder that does not exist.
    return error ? std::filesystem::path("/tmp") : folder;
}

} // namespace

TempFolder::TempFolder(const std::string& prefix, const std::string& base) {
    const std::filesystem::path parent = base.empty() ? SystemTemporaryFolder() : std::filesystem::path(base);
    const std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder under " + parent.string() + ": " +
                                 std::strerror(errno));
    }
    path_ = buffer.data();
}

TempFolder::~TempFolder() {
    if (!keep_) {
        // With an error code, a failed removal does not throw out of the destructor, which would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

} // namespace dw
