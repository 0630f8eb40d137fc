#pragma once

#include "platform/math.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace dw {

/// The local time of runs without a clock: 2000-01-01 00:00:00.
inline std::string FormatFixedTime(const char* format) {
    std::tm fixed{};
    fixed.tm_year = 100;
    fixed.tm_mday = 1;
    char text[128];
    const std::size_t length = format != nullptr ? std::strftime(text, sizeof text, format, &fixed) : 0;
    return std::string(text, length);
}

/// How the backend shows the pointer cursor's picture.
enum class CursorMode {
    Auto = 0,          // the system draws it where it can (a hardware cursor)
    ForceSoftware = 1, // the game draws it into every frame
};

/// Application-level requests that a backend carries out between frames.
struct Application {
    bool quitRequested = false;
    /// Frames per second the real-time loop aims for; 0 or less gives its default.
    int targetFrameRate = 60;
    /// Screenshots asked for this frame by bare file name; the backend writes
    /// them into the user's screenshot folder, refuses a name that is not a
    /// plain file name, and clears the list.
    std::vector<std::string> screenshotRequests;
    /// Screenshots asked for this frame by path (the command line, tests),
    /// written exactly there; the backend clears the list.
    std::vector<std::string> screenshotPaths;
    /// Local date and time in strftime form; the backend supplies the clock
    /// (the headless one answers with a fixed time, so runs stay deterministic).
    std::function<std::string(const char* format)> formatLocalTime = &FormatFixedTime;
    /// The cursor picture by art name; empty keeps the system cursor.
    std::string cursor;
    /// Set by the backend when the window loses the keyboard focus; the
    /// interface answers it (the run pauses) and clears it.
    bool focusLost = false;
    /// The point of the cursor picture that is the pointer's tip, in pixels from its top-left corner.
    Vec2 cursorHotSpot{};
    CursorMode cursorMode = CursorMode::Auto;
};

} // namespace dw
