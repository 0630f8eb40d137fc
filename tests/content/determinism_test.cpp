/*
 * Plays one fixed input script in the headless game and compares the trace line of each frame, to
 * show that seed and script together decide a run. Every trace comes from a fresh run, so nothing
 * carries over between the two sides of a comparison.
 */
#include "game_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr const char* kScript = "20 start\n"
                                "150 press\n"
                                "190 release\n"
                                "400 press\n"
                                "430 release\n"
                                "700 key Space\n"
                                "900 press\n"
                                "960 release\n";

std::vector<std::string> TraceOf(std::uint64_t seed, std::uint64_t frames) {
    auto run = test::MakeRun(test::TestOptions(1280, 720, 1.0f / 60.0f, seed), kScript);
    std::vector<std::string> lines;
    lines.reserve(frames);
    for (std::uint64_t i = 0; i < frames; ++i) {
        run->Step();
        lines.push_back(run->LastTraceLine());
    }
    return lines;
}

TEST(DeterminismTest, SameSeedAndScriptGiveTheSameTrace) {
    const std::vector<std::string> first = TraceOf(3, 2400);
    const std::vector<std::string> second = TraceOf(3, 2400);
    ASSERT_EQ(first.size(), second.size());
    // Goes line by line to name the first frame that differs; index 0 holds frame 1.
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << "frame " << i + 1;
    }
    // Two traces that never left the menu could match too, so the run must have started.
    EXPECT_EQ(first.back().find("\"state\":\"menu\""), std::string::npos) << "the script started a run";
}

TEST(DeterminismTest, AnotherSeedGivesAnotherLevel) {
    EXPECT_NE(TraceOf(3, 2400), TraceOf(4, 2400));
}

} // namespace
} // namespace dw
