#pragma once

#include <functional>

namespace dw {

/// Ends the game with a clear message when its connection to the X display is lost (the X server
/// stopped, a remote session dropped). Xlib would end the process at once, with a message of its own
/// and nothing saved; instead `saveProgress` runs first, on the thread that met the loss (the frame
/// thread: every display call comes from it), then the game says what happened and exits with code 1.
/// Only the X11 video driver needs this; under the others it does nothing. One guard at a time.
class DisplayLossGuard {
  public:
    explicit DisplayLossGuard(std::function<void()> saveProgress);
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;
    /// Puts back the handler that was there before.
    ~DisplayLossGuard();

  private:
    bool installed_ = false;
};

} // namespace dw
