#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dw {

/// A rectangle on the desktop in window points: its top-left corner and its size.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A corner on the desktop in window points.
struct WindowPoint {
    int x = 0;
    int y = 0;
};

/// Where the window is wanted: a size in points, a top-left corner (unset: centred on the primary
/// display) and whether it fills its display.
struct WindowPlacement {
    int width = 1280;
    int height = 720;
    std::optional<WindowPoint> position;
    bool fullscreen = false;
};

/// Where the window goes once its placement meets the connected displays.
struct FittedWindow {
    int width = 1280;
    int height = 720;
    /// Unset: centred by SDL (no corner was wanted, or no display could be measured).
    std::optional<WindowPoint> position;
    /// Why the wanted corner was not used (it put the window on no display), or empty.
    std::string fallback;
};

/// Fits `wanted` to the displays' usable bounds (`displays[0]` is the primary). Without a corner the
/// size stays as asked and SDL centres the window. A corner is kept when the window's top edge, with
/// enough of its width to be grabbed, lies on one of the displays; a corner that would leave the
/// window off every display (a display unplugged, a saved place from another desk) is a fault: the
/// window is centred on the primary display instead. With a corner the size is shrunk to fit the
/// display the window lands on, and the window is kept inside it.
FittedWindow FitWindow(const WindowPlacement& wanted, const std::vector<WindowRect>& displays);

} // namespace dw
