// --check: the invariants hold through the autoplayer's sessions, and each one breaks when the state it
// watches is put wrong behind the game's back.
#include "content/game_fixture.h"
#include "platform/sequence.h"
#include "progress/save_manager.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

SimOptions CheckedBot(std::uint64_t seed, float skill, std::uint64_t runs) {
    SimOptions options = test::TestOptions(1280, 720, 1.0f / 60.0f, seed);
    options.bot = true;
    options.botSkill = skill;
    options.untilEnd = true;
    options.runs = runs;
    options.check = true;
    return options;
}

Sequence EveryFrame() {
    for (;;) {
        co_await WaitFrame{};
    }
}

TEST(InvariantCheckTest, HoldThroughASessionOfRunsShopVisitsAndAdsAndReadEverySaveBack) {
    SimRun run(CheckedBot(5, 0.6f, 6), InputScript{});
    const SimSummary summary = run.Run();
    ASSERT_TRUE(summary.reachedEnd);
    const CheckTally& tally = run.Check()->Tally();
    EXPECT_EQ(tally.framesChecked + 1, summary.frames);
    // The pools, the sequences, the distance and the balance are checked in every frame.
    EXPECT_GE(tally.checks, 4 * tally.framesChecked);
    EXPECT_GT(tally.savesReadBack, 6u);
    EXPECT_GT(tally.peakSequences, 0u);
    // No allocation count was given: no frame was checked for allocations.
    EXPECT_EQ(tally.steadyFrames, 0u);
}

/// A count that moves on every reading, as if each step allocated once.
std::uint64_t AlwaysAllocating() {
    static std::uint64_t count = 0;
    return ++count;
}

TEST(InvariantCheckTest, AnAllocationInSteadyPlayStopsTheRunAfterTheWarmUp) {
    SimRun run(CheckedBot(2, 1.0f, 1), InputScript{});
    run.CountAllocationsWith(AlwaysAllocating);
    try {
        run.Run();
        FAIL() << "the allocations went unseen";
    } catch (const InvariantBroken& broken) {
        EXPECT_EQ(broken.invariant, "allocation");
        const double playedSec = static_cast<double>(broken.frame) / 60.0;
        EXPECT_GT(playedSec, InvariantCheck::kWarmUpSec);
        EXPECT_NE(std::string(broken.what()).find("heap allocations in a frame of steady play"),
                  std::string::npos);
    }
}

struct Fault {
    const char* invariant;
    std::function<void(SimRun&)> breakIt;
};

TEST(InvariantCheckTest, EachBrokenInvariantIsNamedInTheFrameItBroke) {
    const Fault kFaults[] = {
        {"pool",
         [](SimRun&) {
             LevelGenerator& level = *LevelGenerator::Instance();
             level.obstacles.push_back(level.obstacles.front());
         }},
        {"balance", [](SimRun&) { SaveManager::SetCoins(SaveManager::GetCoins() + 7); }},
        {"distance", [](SimRun&) { LevelGenerator::Instance()->distance -= 1.0f; }},
        {"sequences",
         [](SimRun& run) {
             for (const auto& object : run.GetScene().Objects()) {
                 if (!object->ActiveInHierarchy() && !object->Components().empty()) {
                     run.GetScene().Sequences().Start(*object->Components().front(), EveryFrame());
                     return;
                 }
             }
             FAIL() << "no switched-off object";
         }},
    };
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.invariant);
        SimOptions options = CheckedBot(3, 1.0f, 1);
        SimRun run(options, InputScript{});
        run.StepFrames(600);
        ASSERT_STREQ(run.State(), "running");
        fault.breakIt(run);
        try {
            run.Step();
            ADD_FAILURE() << "not seen";
        } catch (const InvariantBroken& broken) {
            EXPECT_EQ(broken.invariant, fault.invariant) << broken.what();
            EXPECT_EQ(broken.frame, 601u);
        }
    }
}

} // namespace
} // namespace dw
