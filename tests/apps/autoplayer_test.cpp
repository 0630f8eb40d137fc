// The autoplayer plays through a player's input only, so what it played replays as a script.
#include "content/game_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

using test::BotOptions;

struct Played {
    std::vector<std::string> trace;
    std::string input;
    BotTally tally;
    std::vector<float> distances;
};

Played PlayWithTheBot(const SimOptions& options) {
    SimRun run(options, InputScript{});
    Played played;
    while (run.Frame() < options.MaxFrames() && run.Summary().runDistances.size() < options.runs) {
        run.Step();
        played.trace.push_back(run.LastTraceLine());
    }
    played.input = run.PlayedInput().Text();
    played.tally = run.Bot()->Tally();
    played.distances = run.Summary().runDistances;
    return played;
}

TEST(AutoplayerTest, WhatItPlayedReplaysAsAScriptFrameForFrame) {
    const Played played = PlayWithTheBot(BotOptions(4, 0.7f, 3));
    ASSERT_EQ(played.distances.size(), 3u);
    SimOptions options = test::TestOptions(1280, 720, 1.0f / 60.0f, 4);
    SimRun replay(options, InputScript::Parse(played.input));
    for (std::size_t i = 0; i < played.trace.size(); ++i) {
        replay.Step();
        ASSERT_EQ(replay.LastTraceLine(), played.trace[i]) << "frame " << i + 1;
    }
}

TEST(AutoplayerTest, UsesTheInterfaceBetweenRunsAndEveryEndScreenLeadsOn) {
    const std::uint64_t kRuns = 8;
    const Played played = PlayWithTheBot(BotOptions(5, 0.6f, kRuns));
    ASSERT_EQ(played.distances.size(), kRuns);
    const BotTally& tally = played.tally;
    // Each end screen but the last is left by RETRY or HOME.
    EXPECT_EQ(tally.retries + tally.homes, static_cast<int>(kRuns) - 1);
    EXPECT_GT(tally.homes, 0);
    EXPECT_GT(tally.shopVisits, 0);
    EXPECT_GT(tally.videosWatched + tally.videosClosedEarly, 0);
    // An interstitial after RETRY was closed by its own button.
    EXPECT_NE(played.input.find("button InterstitialClose"), std::string::npos);
}

TEST(AutoplayerTest, AnEndScreenPressTheGameLetPassIsMadeAgain) {
    // In this session the end screen of the sixth run lets the press of HOME pass while a panel moves.
    SimOptions options = BotOptions(807, 0.7f, 7);
    options.adFaults = *HouseAdFaults::Parse("no-fill,slow-load");
    const Played played = PlayWithTheBot(options);
    ASSERT_EQ(played.distances.size(), 7u) << "the autoplayer stayed on an end screen";
    EXPECT_NE(std::find_if(played.trace.begin(), played.trace.end(),
                           [](const std::string& line) {
                               return line.find(R"("ev":"buttonIgnored")") != std::string::npos;
                           }),
              played.trace.end());
}

TEST(AutoplayerTest, TheSkilledPilotGoesFurtherThanRandomPresses) {
    float skilled = 0.0f;
    float random = 0.0f;
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        skilled += PlayWithTheBot(BotOptions(seed, 1.0f, 1)).distances.at(0);
        random += PlayWithTheBot(BotOptions(seed, 0.0f, 1)).distances.at(0);
    }
    EXPECT_GT(skilled, 3000.0f) << "three runs at skill 1";
    EXPECT_GT(skilled, 4.0f * random);
}

} // namespace
} // namespace dw
