#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dw {

/// Application-level requests that a backend carries out between frames.
struct Application {
    bool quitRequested = false;
    int targetFrameRate = 60;
    /// Screenshot files asked for this frame; the backend writes and clears them.
    std::vector<std::string> screenshotRequests;
    /// Local date and time in strftime form; the backend supplies the clock
    /// (the headless one answers with a fixed time, so runs stay deterministic).
    std::function<std::string(const char* format)> formatLocalTime = [](const char*) {
        return std::string("2000-01-01_00-00-00");
    };
    /// The cursor picture by art name; empty keeps the system cursor.
    std::string cursor;
};

} // namespace dw
