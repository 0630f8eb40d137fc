/*
 * Works out the window's size and corner by plain arithmetic on rectangles. FitWindow looks for a
 * display where the wanted corner leaves the window within reach, then lets Inside shrink and
 * shift it; failing that, it centres the window on the first display and records why.
 */
#include "backend/sdl/window_fit.h"

#include <algorithm>

namespace dw {

namespace {

/// How much of the window's top edge must lie on a display for the player to grab and move it.
constexpr int kGripWidth = 64;
constexpr int kGripHeight = 32;

// On a 1920x1080 display at 0,0 a corner at x 1856 leaves exactly 64 points and passes; 1857
// fails. The lowest y that passes is 1048.
bool CanBeGrabbedOn(const WindowRect& display, WindowPoint corner, int width) {
    const int overlap = std::min(corner.x + width, display.x + display.width) - std::max(corner.x, display.x);
    return overlap >= kGripWidth && corner.y >= display.y &&
           corner.y <= display.y + display.height - kGripHeight;
}

/// The window of `width` x `height` at `corner`, shrunk and moved so that it lies inside `display`.
FittedWindow Inside(const WindowRect& display, WindowPoint corner, int width, int height) {
    FittedWindow fitted;
    fitted.width = std::min(width, display.width);
    fitted.height = std::min(height, display.height);
    // The size is cut first, so neither clamp's upper bound falls below its lower one. A 1280 wide
    // window at x 1800 on a 1920 wide display moves to 640.
    const WindowPoint kept{std::clamp(corner.x, display.x, display.x + display.width - fitted.width),
                           std::clamp(corner.y, display.y, display.y + display.height - fitted.height)};
    fitted.position = kept;
    return fitted;
}

// Reads the corner unchecked, so `wanted` must have one.
std::string Describe(const WindowPlacement& wanted) {
    return std::to_string(wanted.width) + "x" + std::to_string(wanted.height) + " at " +
           std::to_string(wanted.position->x) + "," + std::to_string(wanted.position->y);
}

} // namespace

FittedWindow FitWindow(const WindowPlacement& wanted, const std::vector<WindowRect>& displays) {
    if (!wanted.position || displays.empty()) {
        FittedWindow asked;
        asked.width = wanted.width;
        asked.height = wanted.height;
        return asked;
    }
    // The first display that passes wins, even if a later one shows more of the window.
    for (const WindowRect& display : displays) {
        if (CanBeGrabbedOn(display, *wanted.position, wanted.width)) {
            return Inside(display, *wanted.position, wanted.width, wanted.height);
        }
    }
    const WindowRect& primary = displays.front();
    // Shrunk before centring, or an oversized window would get a negative offset.
    const int width = std::min(wanted.width, primary.width);
    const int height = std::min(wanted.height, primary.height);
    FittedWindow fitted =
        Inside(primary, {primary.x + (primary.width - width) / 2, primary.y + (primary.height - height) / 2},
               width, height);
    fitted.fallback = "the window's place " + Describe(wanted) + " is on no connected display";
    return fitted;
}

} // namespace dw
