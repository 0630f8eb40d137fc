/*
 * Decides how the window opens and remembers how it was left. SavedPlacement reads the store, and
 * ChooseWindow lays the command line's wishes over it. WindowStateKeeper then starts from the real
 * window, follows its events and writes the same keys back for the next launch.
 */
#include "backend/desktop/window_state.h"

#include "backend/sdl/sdl_window.h"
#include "platform/preferences.h"
#include "platform/render.h"

namespace dw {

namespace {

bool IsWindowSide(int side) {
    return side >= Screen::kMinSide && side <= Screen::kMaxSide;
}

} // namespace

WindowPlacement SavedPlacement(const Preferences& prefs) {
    WindowPlacement placement;
    placement.fullscreen = prefs.GetInt(WindowKeys::kFullscreen, 0) != 0;
    // A size or place with a key missing is ignored as a whole, while the fullscreen flag above
    // counts by itself.
    const bool whole = prefs.HasKey(WindowKeys::kWidth) && prefs.HasKey(WindowKeys::kHeight) &&
                       prefs.HasKey(WindowKeys::kX) && prefs.HasKey(WindowKeys::kY);
    const int width = prefs.GetInt(WindowKeys::kWidth);
    const int height = prefs.GetInt(WindowKeys::kHeight);
    if (whole && IsWindowSide(width) && IsWindowSide(height)) {
        placement.width = width;
        placement.height = height;
        placement.position = WindowPoint{prefs.GetInt(WindowKeys::kX), prefs.GetInt(WindowKeys::kY)};
    }
    return placement;
}

WindowPlacement ChooseWindow(const Preferences* remembered, std::optional<WindowPlacement> asked,
                             std::optional<bool> fullscreen) {
    WindowPlacement placement = remembered != nullptr ? SavedPlacement(*remembered) : WindowPlacement{};
    // Only the size is taken from `asked`; its position and fullscreen fields are not read. The
    // remembered position is dropped because it belonged to another size.
    if (asked) {
        placement.width = asked->width;
        placement.height = asked->height;
        placement.position.reset();
    }
    if (fullscreen) {
        placement.fullscreen = *fullscreen;
    }
    return placement;
}

WindowStateKeeper::WindowStateKeeper(SdlWindow& window) : window_(window) {
    SDL_GetWindowPosition(&window.Window(), &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(&window.Window(), &windowed_.width, &windowed_.height);
    fullscreen_ = window.IsFullscreen();
    // The position and size just read describe the fullscreen window here, so they are replaced.
    if (fullscreen_) {
        // Opened fullscreen: the windowed size is the one it was opened with.
        const FittedWindow& fitted = window.Fitted();
        windowed_.width = fitted.width;
        windowed_.height = fitted.height;
        windowed_.x = fitted.position ? fitted.position->x : 0;
        windowed_.y = fitted.position ? fitted.position->y : 0;
    }
}

void WindowStateKeeper::OnEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    // The mode is read again at each window event, before the size or place is taken. If a
    // 1280x720 window goes fullscreen at 1920x1080, the size event is skipped and Write stores
    // 1280x720 with the fullscreen flag at 1.
    fullscreen_ = window_.IsFullscreen();
    if (fullscreen_) {
        return;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MOVED:
        windowed_.x = event.window.data1;
        windowed_.y = event.window.data2;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        windowed_.width = event.window.data1;
        windowed_.height = event.window.data2;
        break;
    default:
        break;
    }
}

// Uses only the remembered values and makes no SDL call, so it still works after the display is
// lost.
void WindowStateKeeper::Write(Preferences& prefs) const {
    prefs.SetInt(WindowKeys::kWidth, windowed_.width);
    prefs.SetInt(WindowKeys::kHeight, windowed_.height);
    prefs.SetInt(WindowKeys::kX, windowed_.x);
    prefs.SetInt(WindowKeys::kY, windowed_.y);
    prefs.SetInt(WindowKeys::kFullscreen, fullscreen_ ? 1 : 0);
}

} // namespace dw
