/*
 * Checks that a seed fixes the sequence of numbers, that int ranges leave out their upper end and
 * that float ranges may reach theirs. The range tests draw many times from fixed seeds, so each
 * run sees the same numbers.
 */
#include "platform/random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace dw {
namespace {

// Builds a new generator on each call, so two calls share no state.
std::vector<std::uint32_t> Draws(std::uint64_t seed, int count) {
    Random random(seed);
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.NextU32());
    }
    return draws;
}

TEST(RandomTest, TheSameSeedGivesTheSameNumbers) {
    EXPECT_EQ(Draws(42, 64), Draws(42, 64));
    EXPECT_NE(Draws(42, 64), Draws(43, 64));
    Random reseeded(7);
    // A draw before Seed, so reseeding has to replace a state already in use.
    reseeded.NextU32();
    reseeded.Seed(42);
    EXPECT_EQ(reseeded.NextU32(), Draws(42, 1)[0]);
}

TEST(RandomTest, IntRangeCoversEveryValueBelowTheEnd) {
    struct Case {
        int from, to;
    };
    const Case kCases[] = {{0, 2}, {0, 3}, {-2, 2}, {5, 6}, {-7, -3}};
    Random random(3);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.from, c.to);
            ASSERT_GE(value, c.from);
            ASSERT_LT(value, c.to);
            seen.insert(value);
        }
        // Each value has to turn up at least once: [-2, 2) must give -2, -1, 0 and 1, four in all.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.to - c.from));
    }
    // An empty or reversed range holds no value, so the start is returned.
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(4, 1), 4);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float from, to;
    };
    const Case kCases[] = {{0.0f, 1.0f}, {-0.7f, 0.1f}, {2.5f, 2.5f}, {-100.0f, 3.0f}};
    Random random(5);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << "]");
        for (int i = 0; i < 2000; ++i) {
            const float value = random.Range(c.from, c.to);
            ASSERT_GE(value, c.from);
            ASSERT_LE(value, c.to);
        }
    }
}

TEST(RandomTest, FloatRangeAtTheTopDrawIsTheFarEnd) {
    // This seed's first draw is the largest there is, which maps to the far end;
    // computed as from + (to - from), -0.7 to 0.1 would round past it.
    constexpr std::uint64_t kTopDrawSeed = 19333426;
    // Dropping the low 8 bits leaves 24, the precision of a float, and all ones is their largest
    // value. If the generator's sequence changes, this stops the test until another seed is found.
    ASSERT_EQ(Draws(kTopDrawSeed, 1)[0] >> 8, 0xFFFFFFu);
    Random random(kTopDrawSeed);
    EXPECT_EQ(random.Range(-0.7f, 0.1f), 0.1f);
}

} // namespace
} // namespace dw
