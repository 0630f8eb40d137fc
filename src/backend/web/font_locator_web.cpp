// The browser has no fontconfig and no system fonts: the game's font is
// packaged into the page's data (see web/cmake/web_game.cmake).
#include "backend/sdl/font_locator.h"

#include <sys/stat.h>

#ifndef DW_WEB_FONT_FILE
#error "DW_WEB_FONT_FILE names the packaged font of the browser build"
#endif

namespace dw {

std::vector<std::string> FontLocator::Candidates() {
    struct stat info {};
    if (stat(DW_WEB_FONT_FILE, &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    return {DW_WEB_FONT_FILE};
}

} // namespace dw
