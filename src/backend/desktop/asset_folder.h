#pragma once

#include <string>
#include <vector>

namespace dw {

/// Where the game's assets were found, or where it looked.
struct AssetSearch {
    /// The folder that holds art/; empty when none was found.
    std::string folder;
    /// Every folder tried, in order, for the message when none held the art.
    std::vector<std::string> looked;
    /// Set when DEEPWAKE_ASSETS named a folder without art/ (the search went on beside the binary).
    std::string overrideProblem;
};

/// Finds the assets of the game whose binary is `executable`: the folder `override` names (from
/// DEEPWAKE_ASSETS) when it holds art/, else beside the binary: `<bin>/../share/deepwake` (installed
/// under a prefix) or `<bin>/assets` (a build folder, a copied game). Never the source tree: a game
/// that was copied or installed reads only what came with it.
AssetSearch FindAssetFolder(const std::string& executable, const char* override);

/// The running binary's own path (/proc/self/exe), or empty when the system does not say.
std::string RunningExecutable();

} // namespace dw
