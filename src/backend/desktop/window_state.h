#pragma once

#include "backend/sdl/window_fit.h"

#include <SDL.h>
#include <optional>

namespace dw {

class Preferences;
class SdlWindow;

/// The preferences keys of the window between launches: its windowed size and top-left corner in
/// points, and whether it fills its display (0 or 1).
struct WindowKeys {
    static constexpr const char* kWidth = "WindowWidth";
    static constexpr const char* kHeight = "WindowHeight";
    static constexpr const char* kX = "WindowX";
    static constexpr const char* kY = "WindowY";
    static constexpr const char* kFullscreen = "WindowFullscreen";
};

/// The window the store remembers: its size and place when all four keys are there and the size is
/// one the game opens (each side from Screen::kMinSide to Screen::kMaxSide); otherwise the default
/// size, centred. The place is checked against the displays when the window opens (FitWindow).
WindowPlacement SavedPlacement(const Preferences& prefs);

/// The window the game opens: a size from the command line, centred, else the window the store
/// remembers (none for `remembered` nullptr: the default window); --fullscreen or --windowed over
/// the remembered screen mode.
WindowPlacement ChooseWindow(const Preferences* remembered, std::optional<WindowPlacement> asked,
                             std::optional<bool> fullscreen);

/// Follows the window's size and place while it is windowed, and whether it is fullscreen, from
/// SDL's window events, so the windowed size is kept while the window fills its display, and so
/// the state can be saved when the display is already gone.
class WindowStateKeeper {
  public:
    explicit WindowStateKeeper(SdlWindow& window);

    void OnEvent(const SDL_Event& event);
    /// Writes the state into the store (the caller saves it).
    void Write(Preferences& prefs) const;

  private:
    SdlWindow& window_;
    WindowRect windowed_;
    bool fullscreen_ = false;
};

} // namespace dw
