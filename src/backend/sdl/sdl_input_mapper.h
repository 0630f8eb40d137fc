#pragma once

#include "backend/sdl/sdl_window.h"
#include "platform/input.h"

#include <SDL.h>
#include <array>

namespace dw {

/// What an SDL event asks of the backend besides input.
enum class WindowRequest { None, Quit, ToggleFullscreen, ToggleStats, FocusLost, FocusGained };

/// Turns SDL events into the runtime's raw input. Screen positions become
/// pixels with the origin at the bottom-left (window points are scaled to
/// pixels on high-DPI screens); fingers get small ids 0..9 in the order they
/// touch; mouse events that SDL makes up from touches are ignored, since the
/// touches themselves arrive. Keys: Space, Escape, Z, F11, the arrows, Enter (also the keypad's) and
/// Pause, key repeats ignored; a gamepad's buttons become keys as Key says, and a pad that is pulled
/// out releases the keys it held. F3 is a request of its own (the frame statistics) that the game
/// never sees.
class SdlInputMapper {
  public:
    /// The window's size in points and in pixels, for mapping positions.
    void SetSizes(WindowSize points, WindowSize pixels);
    WindowRequest Feed(const SDL_Event& event, Input& input);

  private:
    Vec2 FromWindow(int x, int y) const;
    Vec2 FromNormalised(float x, float y) const;
    /// The small id of an SDL finger; a new one when `begin`; -1 when unknown or all ten are down.
    int FingerId(SDL_FingerID finger, bool begin);

    WindowSize points_{};
    WindowSize pixels_{};
    std::array<SDL_FingerID, Input::kMaxTouches> fingers_{};
    std::array<bool, Input::kMaxTouches> fingerDown_{};
    /// Keys a gamepad button holds down.
    std::array<bool, static_cast<std::size_t>(Key::Count)> padHeld_{};
};

} // namespace dw
