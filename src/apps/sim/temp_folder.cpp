/*
 * Ties a uniquely named folder to the lifetime of one object.
 */
#include "apps/sim/temp_folder.h"

#include "apps/sim/sim_error.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace dw {

TempFolder::TempFolder(const std::string& prefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable copy that ends in a
    // null character.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw SimError("cannot create a temporary folder under " + base.string());
    }
    path_ = buffer.data();
}

TempFolder::~TempFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

} // namespace dw
