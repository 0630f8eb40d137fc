#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

/// One analytics event as the game's own providers keep it: a line of JSON that ends in a newline,
/// {"name": ..., "timestamp": "2025-01-31T12:00:00.250Z", "session": ...}, with the time in UTC to the
/// millisecond (`timeMs` since 1970-01-01 00:00 UTC). Bytes that are not UTF-8 are replaced.
std::string AnalyticsEventLine(std::string_view name, std::int64_t timeMs, std::string_view sessionId);

/// 32 random hexadecimal digits, made afresh at each launch so the events of one launch can be told apart.
std::string NewAnalyticsSessionId();

} // namespace dw
