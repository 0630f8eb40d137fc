#pragma once

#include <functional>

namespace dw {

/// The browser's frame loop: the page calls one frame per animation frame
/// (requestAnimationFrame), so the browser paces the game, matches the
/// display's refresh and stops the game while the page is hidden. Each frame
/// gets the time measured since the previous one, capped as on the desktop.
class WebLoop {
  public:
    /// One frame: `dtSec` is the capped time since the previous frame.
    using Frame = std::function<void(float dtSec)>;

    /// Hands the loop to the browser and does not return; `frame` runs from then on.
    [[noreturn]] static void Run(Frame frame);
};

} // namespace dw
