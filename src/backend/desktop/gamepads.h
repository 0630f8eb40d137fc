#pragma once

#include <SDL.h>
#include <cstddef>
#include <vector>

namespace dw {

class Log;

/// The gamepads plugged in, through SDL's game controller API: every pad is opened as it arrives
/// (those plugged in at start arrive first) and closed as it leaves, each with a log line. Buttons
/// are read by their place on the pad, whatever their labels: the south one is always the same
/// finger. Their events become keys in SdlInputMapper. Without gamepad support the game says so once
/// and plays on with keyboard, mouse and touch.
class Gamepads {
  public:
    explicit Gamepads(Log& log);
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    /// Opens or closes a pad on SDL's device events; other events are left alone.
    void OnEvent(const SDL_Event& event);
    std::size_t OpenCount() const { return pads_.size(); }

  private:
    Log& log_;
    bool started_ = false;
    std::vector<SDL_GameController*> pads_;
};

} // namespace dw
