/*
 * Compares FormatGeneral with the C library, whose "%.*g" output it must match character for
 * character. One test takes chosen edge cases, the other a long pseudo-random series from a fixed
 * seed, so that a failure can be repeated.
 */
#include "apps/sim/general_number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace dw {
namespace {

std::string Printf(double value, int precision) {
    // Room to spare: at 17 digits the longest finite text, such as -1.7976931348623157e+308, has
    // 24 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    return text;
}

std::string Formatted(double value, int precision) {
    char text[64];
    // The returned value bounds the string, so FormatGeneral need not write an ending null.
    return std::string(text, FormatGeneral(text, value, precision));
}

TEST(GeneralNumberTest, EdgeCasesAreWrittenAsPrintfWritesThem) {
    // Several values sit where the notation changes. At 9 digits 999999999.5 rounds up to 1e+09,
    // at 12 it stays as it is; 1e-4 is written 0.0001 but 1e-5 as 1e-05.
    const double kValues[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.5,
                              1.0 / 60.0,
                              0.4,
                              -54.0,
                              1e-4,
                              9.99999999e-5,
                              1e-5,
                              123456789.0,
                              999999999.5,
                              1e9,
                              1e10,
                              1.5e-300,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              0.000123456789,
                              100.0,
                              2.5,
                              3.5,
                              0.125,
                              65536.5};
    for (const double value : kValues) {
        for (const int precision : {9, 12}) {
            SCOPED_TRACE(testing::Message() << Printf(value, 17) << " at " << precision);
            EXPECT_EQ(Formatted(value, precision), Printf(value, precision));
        }
    }
}

TEST(GeneralNumberTest, ManyFloatsAndDoublesAreWrittenAsPrintfWritesThem) {
    // Bit patterns of every exponent, floats at 9 digits (as the trace writes them) and doubles at 12.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        // The unsigned product wraps modulo 2 to the 64th, which is part of the generator.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    int mismatches = 0;
    // One pass can add two mismatches, so at most six are reported.
    for (int i = 0; i < 100000 && mismatches < 5; ++i) {
        const auto bits32 = static_cast<std::uint32_t>(next() >> 32);
        float f = 0.0f;
        std::memcpy(&f, &bits32, sizeof f);
        std::uint64_t bits64 = next();
        double d = 0.0;
        std::memcpy(&d, &bits64, sizeof d);
        // Random bits mostly give huge or tiny doubles, so even passes use ordinary sizes instead:
        // a remainder of 1000000000003 and a shift of 1 give 3 / 2 = 1.5. The shift is at most 29,
        // within 32 bits.
        if (i % 2 == 0) {
            d = static_cast<double>(static_cast<std::int64_t>(bits64 % 2000000000000ull) - 1000000000000ll) /
                static_cast<double>(1u << (bits32 % 30));
        }
        if (std::isfinite(f) && Formatted(f, 9) != Printf(f, 9)) {
            ADD_FAILURE() << Printf(f, 17) << ": " << Formatted(f, 9) << " against " << Printf(f, 9);
            ++mismatches;
        }
        if (std::isfinite(d) && Formatted(d, 12) != Printf(d, 12)) {
            ADD_FAILURE() << Printf(d, 17) << ": " << Formatted(d, 12) << " against " << Printf(d, 12);
            ++mismatches;
        }
    }
}

} // namespace
} // namespace dw
