#pragma once

#include <string>
#include <string_view>

namespace dw {

/// The folder screenshots asked for by bare file name go to:
/// "<picturesDir>/deepwake" when `picturesDir` (the value of
/// XDG_PICTURES_DIR) is an absolute path, else "<home>/Pictures/deepwake"
/// when `home` is; empty when neither gives an absolute folder. Either may be null.
std::string ScreenshotFolder(const char* picturesDir, const char* home);

/// The folder for this user: from XDG_PICTURES_DIR and HOME, or the home
/// folder of the user's account when HOME is not an absolute path.
std::string UserScreenshotFolder();

/// True for a name that can only mean a PNG file directly inside its folder:
/// letters, digits, '-', '_' and '.', not starting with '.', no "..", at most
/// 255 bytes, ending in ".png". A slash, "..", a hidden or empty name, control
/// bytes and anything else are refused, so a name never reaches outside the folder.
bool IsPlainScreenshotName(std::string_view name);

} // namespace dw
