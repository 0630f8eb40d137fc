// Missions in the real game scene, played through the simulator: completed in a run, announced,
// committed when the run ends, replaced, and the same after a relaunch.
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "platform/temp_folder.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

/// Extra Speed ploughs through the mines of seed 3's first groups, then the run ends in a crash.
constexpr const char* kExtraSpeedRun =
    "10 button PlayTriggerer\n150 powerup ExtraSpeed\n450 powerup ExtraSpeed\n";

std::vector<std::string> SlotTexts() {
    const GUIManager& gui = *GUIManager::Instance();
    return {gui.missionTexts[0]->text, gui.missionTexts[3]->text, gui.missionTexts[6]->text};
}

TEST(MissionFlowTest, ARunCompletesMissionsThatItsEndCommitsAndReplacesForGood) {
    TempFolder prefs;
    SimOptions options = test::TestOptions(1280, 720, 1.0f / 60.0f, 3);
    options.prefsDir = prefs.Path();
    {
        auto run = test::MakeRun(options, kExtraSpeedRun);
        test::EventRecorder recorder(*run);
        recorder.Step(1000);
        ASSERT_EQ(recorder.Count("endScreen"), 1u);
        EXPECT_EQ(recorder.Count("missionComplete", "Bump into 5 mines"), 1u);
        EXPECT_EQ(recorder.Count("missionComplete", "Travel 250m in one run"), 1u);
        EXPECT_EQ(recorder.Count("notice"), 2u);
        EXPECT_EQ(recorder.Count("analyticsEvent", "level_up"), 2u);
        EXPECT_EQ(recorder.Frames("missionsSaved"), recorder.Frames("endScreen")) << "committed at the end";
        EXPECT_EQ(recorder.Count("slotReplaced"), 2u);
        EXPECT_EQ(run->GetScene().GetLog().CountOf(LogLevel::Info, " Completed!"), 2u);
        EXPECT_EQ(SaveManager::GetMissionData().substr(0, 5), "10100");
        EXPECT_EQ(SlotTexts(),
                  (std::vector<std::string>{"Travel 2000m over all your runs", "Collect 25 coins in one run",
                                            "Buy 2 power-ups in the shop"}));
    }
    auto run = test::MakeRun(options);
    run->StepFrames(2);
    EXPECT_EQ(SlotTexts(),
              (std::vector<std::string>{"Travel 2000m over all your runs", "Collect 25 coins in one run",
                                        "Buy 2 power-ups in the shop"}));
}

} // namespace
} // namespace dw
