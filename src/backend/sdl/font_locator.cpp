/*
 * Lists font files that exist, best match first. Fontconfig is asked for a bold sans-serif font,
 * and the fixed fallback paths follow, so the list can still be filled when fontconfig finds
 * nothing.
 */
#include "backend/sdl/font_locator.h"

#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <system_error>

namespace dw {

namespace {

const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string FontLocator::MatchWithFontconfig() {
    // This configuration is owned here and must be destroyed on the way out, as must the pattern
    // and the match.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return {};
    }
    std::string path;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:weight=bold"))) {
        // FcFontMatch expects both substitutions to have been applied to the pattern first.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                // `file` points into the match, so the path must be copied before the match is
                // destroyed.
                path = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return path;
}

std::vector<std::string> FontLocator::Candidates() {
    std::vector<std::string> files;
    std::string matched = MatchWithFontconfig();
    if (IsFile(matched)) {
        files.push_back(std::move(matched));
    }
    for (const char* fallback : kFallbackFonts) {
        // Keeps out a fallback that fontconfig already matched: if it found DejaVuSans-Bold.ttf,
        // that path is listed once and DejaVuSans.ttf follows.
        if (IsFile(fallback) && (files.empty() || files.front() != fallback)) {
            files.emplace_back(fallback);
        }
    }
    return files;
}

} // namespace dw
