#pragma once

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

/// Application-level requests that a backend carries out between frames.
struct Application {
    bool quitRequested = false;
    int targetFrameRate = 60;
    /// Screenshot files asked for this frame; the backend writes and clears them.
    std::vector<std::string> screenshotRequests;
    /// Local date and time in strftime form; the backend supplies the clock
    /// (the headless one answers with a fixed time, so runs stay deterministic).
    std::function<std::string(const char* format)> formatLocalTime = &FormatFixedTime;
    /// The cursor picture by art name; empty keeps the system cursor.
    std::string cursor;
    /// Set by the backend when the window loses the keyboard focus; the
    /// interface answers it (the run pauses) and clears it.
    bool focusLost = false;
};

} // namespace dw
