// Many runs of the real scene, each to its end screen and retried, with random presses.
#include "apps/sim/invariant_check.h"
#include "game_fixture.h"
#include "level/level_generator.h"
#include "level/power_up_main.h"
#include "level/torpedo_main.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace dw {
namespace {

TEST(PoolSoakTest, ThousandRunsWithRandomPressesAllEndAndKeepEveryPoolMemberInOneList) {
    constexpr int kRuns = 1000;
    // Two minutes of game time at 20 frames a second.
    constexpr std::uint64_t kFramesPerRun = 2400;
    auto run = test::MakeRun(test::TestOptions(1280, 720, 1.0f / 20.0f, 11));
    run->Step();
    InvariantCheck check(run->GetScene());
    ASSERT_NO_THROW(check.CheckPools(run->Frame()));
    const LevelGenerator& level = *LevelGenerator::Instance();
    ASSERT_EQ(level.torpedoMain->inactive.size() + level.torpedoMain->activated.size(), 5u);
    ASSERT_EQ(level.powerUpMain->inactive.size() + level.powerUpMain->activated.size(), 4u);
    QuickStart(run->GetScene());
    LevelManager& manager = *LevelManager::Instance();

    // The raw engine output is the same on every standard library.
    std::mt19937 random(20240611u);
    bool pressed = false;
    std::uint64_t longestRun = 0;
    for (int i = 0; i < kRuns; ++i) {
        const std::uint64_t start = run->Frame();
        bool ended = false;
        while (!ended && run->Frame() - start < kFramesPerRun) {
            // About three changes a second while the submarine can be steered; let go otherwise.
            const bool steering = std::strcmp(run->State(), "running") == 0;
            if (steering ? random() % 7 == 0 : pressed) {
                pressed = !pressed;
                run->PressFree(pressed);
            }
            run->Step();
            try {
                check.CheckPools(run->Frame());
            } catch (const InvariantBroken& broken) {
                FAIL() << "run " << i << ", frame " << run->Frame() << ": " << broken.what();
            }
            ended = std::strcmp(run->State(), "end") == 0;
        }
        ASSERT_TRUE(ended) << "run " << i << " did not end in " << kFramesPerRun << " frames";
        longestRun = std::max(longestRun, run->Frame() - start);
        manager.Restart();
    }
    RecordProperty("longest_run_frames", static_cast<int>(longestRun));
}

} // namespace
} // namespace dw
