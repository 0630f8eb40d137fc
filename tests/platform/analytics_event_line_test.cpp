/*
 * Checks the text line built for one analytics event, from name, time and session to the closing
 * newline, and the form of new session ids.
 */
#include "platform/analytics_event_line.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace dw {
namespace {

TEST(AnalyticsEventLineTest, OneJsonLineWithTheNameTheUtcTimeToTheMillisecondAndTheSession) {
    struct Case {
        std::int64_t timeMs;
        std::string timestamp;
    };
    // Times before 1970 must round down: -1 ms is second -1 plus 999 ms, whereas cutting towards
    // zero would give second 0 and a negative rest.
    const Case cases[] = {
        {1738324800250, "2025-01-31T12:00:00.250Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timestamp);
        const std::string line = AnalyticsEventLine("level_up", c.timeMs, "session-1");
        ASSERT_EQ(line.back(), '\n');
        // The first newline is also the last character, so none can sit inside the line.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
        EXPECT_EQ(line, R"({"name":"level_up","timestamp":")" + c.timestamp +
                            R"(","session":"session-1"})"
                            "\n");
    }
    // A name that is not UTF-8 still gives a line that parses.
    EXPECT_TRUE(nlohmann::json::accept(AnalyticsEventLine("bad\xff", 0, "s")));
}

TEST(AnalyticsEventLineTest, SessionIdsDifferBetweenLaunches) {
    const std::string first = NewAnalyticsSessionId();
    // 32 characters, all lowercase hex digits.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, NewAnalyticsSessionId());
}

} // namespace
} // namespace dw
