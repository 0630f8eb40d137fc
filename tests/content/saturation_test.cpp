// Counters the game adds to hold at the int limit instead of overflowing, through the real scene.
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "progress/save_manager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace dw {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(SaturationTest, ARunPastTheIntLimitOfMetresEndsWithTheLargestBestDistance) {
    auto run = test::MakeRun(test::TestOptions(1280, 720, 1.0f / 60.0f, 3));
    test::StartRunning(*run, false);
    LevelGenerator& level = *LevelGenerator::Instance();
    test::EventRecorder events(*run);
    // Without a press the submarine dives into the hazards at the bottom; once it is wrecked, the run
    // has somehow come three billion metres.
    for (int i = 0; i < 3000 && std::strcmp(run->State(), "sinking") != 0; ++i) {
        events.Step();
    }
    ASSERT_STREQ(run->State(), "sinking");
    level.distance = 3e9f;
    for (int i = 0; i < 3000 && std::strcmp(run->State(), "end") != 0; ++i) {
        events.Step();
    }
    ASSERT_STREQ(run->State(), "end");
    EXPECT_EQ(level.WholeMetres(), kMax);
    ASSERT_EQ(events.Count("levelStopped"), 1u);
    for (const test::SeenEvent& event : events.Seen()) {
        if (event.ev == "levelStopped") {
            EXPECT_EQ(event.value, kMax);
        }
    }
    EXPECT_EQ(SaveManager::GetBestDistance(), kMax);
    EXPECT_EQ(GUIManager::Instance()->finishTexts[0]->text, std::to_string(kMax) + "M");
}

} // namespace
} // namespace dw
