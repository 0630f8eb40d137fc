#include "backend/desktop/display_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>

namespace dw {

namespace {

std::function<void()> saveBeforeExit;
XIOErrorHandler previousHandler = nullptr;
bool anyInstalled = false;

// Xlib calls this once the connection is gone and ends the process when it returns; nothing that
// needs the display may run from here on.
int OnDisplayLost(Display* display) {
    const char* name = display != nullptr ? XDisplayString(display) : nullptr;
    bool saved = false;
    try {
        if (saveBeforeExit) {
            saveBeforeExit();
            saved = true;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deepwake: saving at the lost display failed: %s\n", error.what());
    }
    std::fprintf(stderr, "deepwake: the connection to the display %s was lost; %s the game ends.\n",
                 name != nullptr && *name != '\0' ? name : "(unknown)",
                 saved ? "progress saved," : "progress could not be saved;");
    std::fflush(stderr);
    // Threads of SDL (sound, screenshots) may still run: end now, without the exit handlers.
    std::_Exit(1);
}

} // namespace

DisplayLossGuard::DisplayLossGuard(std::function<void()> saveProgress) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11" || anyInstalled) {
        return;
    }
    saveBeforeExit = std::move(saveProgress);
    previousHandler = XSetIOErrorHandler(&OnDisplayLost);
    anyInstalled = installed_ = true;
}

DisplayLossGuard::~DisplayLossGuard() {
    if (!installed_) {
        return;
    }
    XSetIOErrorHandler(previousHandler);
    saveBeforeExit = nullptr;
    anyInstalled = false;
}

} // namespace dw
