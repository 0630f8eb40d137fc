/*
 * Builds the JSON text line for one analytics event and makes random session ids.
 */
#include "platform/analytics_event_line.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

namespace dw {

namespace {

/// "2025-01-31T12:00:00.250Z".
std::string FormatUtc(std::int64_t timeMs) {
    // Rounds toward negative infinity so the milliseconds stay within 0 to 999: -1 gives second -1
    // and 999 ms, where plain division would give second 0 and -1 ms.
    const std::int64_t seconds = timeMs >= 0 ? timeMs / 1000 : (timeMs - 999) / 1000;
    const auto millis = static_cast<int>(timeMs - seconds * 1000);
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", millis);
    return text;
}

} // namespace

std::string AnalyticsEventLine(std::string_view name, std::int64_t timeMs, std::string_view sessionId) {
    // The ordered type keeps the keys in insertion order; the plain json type would sort them.
    nlohmann::ordered_json line;
    line["name"] = name;
    line["timestamp"] = FormatUtc(timeMs);
    line["session"] = sessionId;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string NewAnalyticsSessionId() {
    std::random_device source;
    std::string id;
    char digits[9];
    for (int part = 0; part < 4; ++part) {
        // Zero padding keeps each part at 8 digits, so the four parts always add up to 32.
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        id += digits;
    }
    return id;
}

} // namespace dw
