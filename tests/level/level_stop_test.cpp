#include "apps/sim/sim_run.h"
#include "content/scene_layers.h"
#include "level/level_generator.h"
#include "platform/collider.h"
#include "run/player_manager.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

bool HasEvent(Scene& scene, std::string_view ev) {
    for (const GameEvent& e : scene.Events().Frame()) {
        if (e.ev == ev) {
            return true;
        }
    }
    return false;
}

TEST(LevelStopInSceneTest, PromptOrEndScreenFollowsOneSecondAfterTheLevelHalts) {
    for (bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "revive available" : "no revive");
        SimOptions options;
        options.dtSec = 1.0f / 64.0f;
        SimRun run(options, InputScript::Parse("5 button PlayTriggerer\n"));
        Scene& scene = run.GetScene();
        // Only the slow-down is under test: nothing may wreck the submarine meanwhile.
        PlayerManager::Instance()->Object().GetComponent<BoxCollider>()->mask = 0;
        run.StepFrames(400);
        LevelGenerator& level = *LevelGenerator::Instance();
        ASSERT_TRUE(level.canGenerate);
        PlayerManager::Instance()->hasRevive = revive;

        level.StartSequence("StopScrolling", 2.5f);
        int stopFrame = -1;
        int endFrame = -1;
        int promptFrame = -1;
        for (int frame = 1; frame <= 240; ++frame) {
            run.Step();
            stopFrame = HasEvent(scene, "levelStopped") ? frame : stopFrame;
            endFrame = HasEvent(scene, "endScreen") ? frame : endFrame;
            promptFrame = HasEvent(scene, "revivePrompt") ? frame : promptFrame;
        }
        ASSERT_GT(stopFrame, 0);
        EXPECT_TRUE(level.paused);
        // The stop comes after drawing; one second of game time later the prompt or the end screen.
        EXPECT_EQ(endFrame, revive ? -1 : stopFrame + 64);
        EXPECT_EQ(promptFrame, revive ? stopFrame + 64 : -1);
        if (revive) {
            // A return home while the prompt is up ends the prompt with the level's other sequences.
            ASSERT_TRUE(level.IsSequenceRunning("ShowRevive"));
            level.Restart(false);
            EXPECT_FALSE(level.IsSequenceRunning("ShowRevive"));
            for (int frame = 0; frame < 400; ++frame) {
                run.Step();
                EXPECT_FALSE(HasEvent(scene, "reviveExpired"));
                EXPECT_FALSE(HasEvent(scene, "endScreen"));
            }
        }
    }
}

} // namespace
} // namespace dw
