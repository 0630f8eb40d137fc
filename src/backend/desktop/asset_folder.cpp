/*
 * Searches for the folder that holds art/, trying the override first and then two places near the
 * binary, and stops at the first hit. Each folder is recorded before it is tested, so a failed
 * search still carries the whole list for a message. RunningExecutable can supply the path that
 * the search starts from.
 */
#include "backend/desktop/asset_folder.h"

#include <filesystem>
#include <system_error>

namespace dw {

namespace {

namespace fs = std::filesystem;

bool HoldsArt(const fs::path& folder) {
    // With an error_code, a missing or unreadable folder gives false instead of an exception.
    std::error_code error;
    return fs::is_directory(folder / "art", error);
}

} // namespace

AssetSearch FindAssetFolder(const std::string& executable, const char* override) {
    AssetSearch search;
    if (override != nullptr && *override != '\0') {
        search.looked.emplace_back(override);
        if (HoldsArt(override)) {
            search.folder = override;
            return search;
        }
        search.overrideProblem =
            std::string("DEEPWAKE_ASSETS names '") + override + "', which holds no art/ folder";
    }
    if (executable.empty()) {
        return search;
    }
    const fs::path bin = fs::path(executable).parent_path();
    // For /opt/g/bin/deepwake this tries /opt/g/share/deepwake, then /opt/g/bin/assets.
    for (const fs::path& candidate : {bin.parent_path() / "share" / "deepwake", bin / "assets"}) {
        const fs::path folder = candidate.lexically_normal();
        search.looked.push_back(folder.string());
        if (HoldsArt(folder)) {
            search.folder = folder.string();
            return search;
        }
    }
    return search;
}

std::string RunningExecutable() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

} // namespace dw
