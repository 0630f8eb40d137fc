/*
 * Checks with tables of values on, beside and far past the 32-bit limits that SaturatingAdd and
 * SaturatingWhole stop at a limit instead of wrapping.
 */
#include "platform/math.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace dw {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Only the final sum is clamped: kMax + kMin is exactly -1, and kMin + INT64_MAX still lands above
// the range and gives kMax.
TEST(SaturatingTest, AddHoldsAtTheIntLimits) {
    struct Case {
        std::int32_t a;
        std::int64_t b;
        std::int32_t sum;
    };
    const Case cases[] = {
        {2, 3, 5},
        {kMax - 1, 1, kMax},
        {kMax, 1, kMax},
        {kMax, kMax, kMax},
        {kMin + 1, -1, kMin},
        {kMin, -1, kMin},
        {kMin, kMin, kMin},
        {kMax, kMin, -1},
        {0, -1, -1},
        // A count added to the balance may be wider than an int (a rewarded video's coins).
        {0, INT64_MAX, kMax},
        {kMin, INT64_MAX, kMax},
        {kMax, INT64_MIN, kMin},
        {5, 4'000'000'000LL, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
    }
}

// The fraction is dropped towards zero, so 73.9 gives 73, -0.5 gives 0 and 2147483646.9 stays one
// below kMax. Infinities stop at the limit of their sign, and NaN gives 0.
TEST(SaturatingTest, WholePartHoldsAtTheIntLimits) {
    struct Case {
        double value;
        std::int32_t whole;
    };
    const Case cases[] = {
        {73.9, 73},        {-0.5, 0},         {2147483646.9, kMax - 1}, {2147483647.0, kMax},
        {3e9, kMax},       {1e300, kMax},     {HUGE_VAL, kMax},         {-3e9, kMin},
        {-HUGE_VAL, kMin}, {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaturatingWhole(c.value), c.whole);
    }
}

} // namespace
} // namespace dw
