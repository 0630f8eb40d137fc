/*
 * Plays whole runs of the real game scene frame by frame and checks how a run starts, speeds up,
 * pauses, restarts and returns to the menu. Each test builds its run with MakeRun, whose script
 * names the frame of each input, then steps it and reads the result from the manager singletons.
 * Those are fetched after MakeRun. The small helpers wait for a state, look up a scrolling piece
 * by its tag, or turn one frame's movement into rates.
 */
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"

#include <cstring>
#include <gtest/gtest.h>

namespace dw {
namespace {

// State() gives a C string, so the characters are compared; == would compare addresses.
bool InState(SimRun& run, const char* state) {
    return std::strcmp(run.State(), state) == 0;
}

// Takes no step when the state already holds. The assertion ends this helper but not the calling
// test, which goes on after a timeout with a recorded failure.
void StepUntil(SimRun& run, const char* state, std::uint64_t maxFrames) {
    for (std::uint64_t i = 0; i < maxFrames && !InState(run, state); ++i) {
        run.Step();
    }
    ASSERT_STREQ(run.State(), state);
}

// Gives the first match in list order, or nullptr when no piece with that tag is on screen, as
// with FourthLayer early in a run.
const SceneObject* ActivePiece(const LevelGenerator& level, const char* tag) {
    for (const SceneObject* piece : level.activeElements) {
        if (piece->Tag() == tag) {
            return piece;
        }
    }
    return nullptr;
}

/// Rates measured over the next frame: metres per second and each layer's units per second.
struct Rates {
    float speed, metres, far, middle, near;
};

// Advances the run by one frame. A piece of each of the three layers must be active beforehand,
// because the pointers are used without a null check. They are taken before the step, so both
// readings of a layer come from the same piece even if another one joins the list meanwhile.
Rates MeasureOneFrame(SimRun& run) {
    const LevelGenerator& level = *LevelGenerator::Instance();
    const SceneObject* far = ActivePiece(level, "SecondLayer");
    const SceneObject* middle = ActivePiece(level, "ThirdLayer");
    const SceneObject* near = ActivePiece(level, "FourthLayer");
    const float before[] = {level.distance, far->Position().x, middle->Position().x, near->Position().x};
    run.Step();
    const float dt = run.GetScene().GetTime().DeltaTime();
    // Pieces move towards negative x, so the layers subtract the new position from the old one to
    // get positive rates, while distance grows and is subtracted the other way round.
    return {level.scrollSpeed, (level.distance - before[0]) / dt, (before[1] - far->Position().x) / dt,
            (before[2] - middle->Position().x) / dt, (before[3] - near->Position().x) / dt};
}

TEST(RunFlowTest, RunSpeedsUpAlongTheRampAndCountsMetres) {
    auto run = test::MakeRun(test::TestOptions(), "5 start\n");
    test::MakeSubmarineUntouchable(run->GetScene());
    run->StepFrames(5);
    EXPECT_STREQ(run->State(), "starting");
    // The first near piece enters 1.25 s into the run.
    run->StepFrames(80);
    const Rates start = MeasureOneFrame(*run);
    // The rates follow from 25 times the scroll speed: 25 * 0.4 = 10 metres per second at the
    // start. The far, middle and near layers move at 0.5, 1.5 and 4 times that, which gives 5, 15
    // and 40.
    EXPECT_NEAR(start.metres, 10.0f, 0.15f);
    EXPECT_NEAR(start.far, 5.0f, 0.1f);
    EXPECT_NEAR(start.middle, 15.0f, 0.2f);
    EXPECT_NEAR(start.near, 40.0f, 0.5f);

    const LevelGenerator& level = *LevelGenerator::Instance();
    while (level.distance < 1500.0f) {
        run->Step();
        // Keeps the loop finite. It also catches a run that stays at its first speed: 8000 frames
        // are about 133 s, which at 10 metres per second is only some 1333 metres.
        ASSERT_LT(run->Frame(), 8000u);
    }
    const Rates ramp = MeasureOneFrame(*run);
    // At 1500 metres the scroll speed is 0.7, so 25 * 0.7 = 17.5 metres per second, and the layers
    // keep their ratios: 8.75, 26.25 and 70.
    EXPECT_NEAR(ramp.speed, 0.7f, 0.002f);
    EXPECT_NEAR(ramp.metres, 17.5f, 0.1f);
    EXPECT_NEAR(ramp.far, 8.75f, 0.1f);
    EXPECT_NEAR(ramp.middle, 26.25f, 0.2f);
    EXPECT_NEAR(ramp.near, 70.0f, 0.5f);
    EXPECT_STREQ(run->State(), "running");
}

TEST(RunFlowTest, SubmarineCruisesAndStaysWithinItsBounds) {
    auto run = test::MakeRun(test::TestOptions(), "5 start\n"
                                                  "120 press\n"
                                                  "400 release\n"
                                                  "700 press\n"
                                                  "712 release\n"
                                                  "720 press\n"
                                                  "760 release\n");
    test::MakeSubmarineUntouchable(run->GetScene());
    StepUntil(*run, "running", 80);
    const PlayerManager& player = *PlayerManager::Instance();
    const SceneObject& sub = player.Object();
    EXPECT_FLOAT_EQ(sub.Position().x, player.xPos);
    EXPECT_FLOAT_EQ(sub.Position().y, 9.0f);
    // Both extremes start on the wrong side of the reachable heights, so the first frame replaces
    // them.
    float highest = -100.0f;
    float lowest = 100.0f;
    float speedAtPress = 0.0f;
    while (run->Frame() < 1000) {
        run->Step();
        const float y = sub.Position().y;
        EXPECT_FLOAT_EQ(sub.Position().x, player.xPos);
        // Depth counts downwards while y counts upwards: minDepth is the upper bound of y and
        // maxDepth the lower one.
        EXPECT_LE(y, player.minDepth + 1e-3f);
        EXPECT_GE(y, player.maxDepth - 1e-3f);
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        // Frame 120 is the scripted press, so this is the speed before the climb has built up.
        // Thirty frames later 45 * 0.5 = 22.5 should have been gained, and the check allows 0.1
        // less.
        if (run->Frame() == 120) {
            speedAtPress = player.Speed();
        }
        if (run->Frame() == 150) {
            // Half a second of climbing at 45 units/s per second, and the
            // bottom zone's brake on the dive on top of it.
            EXPECT_GE(player.Speed() - speedAtPress, 22.4f);
        }
    }
    // The loop proves that the bounds hold; these two prove that they are reached. A submarine
    // hovering in mid-water would pass the bound checks alone.
    EXPECT_GT(highest, player.minDepth - 0.05f);
    EXPECT_LT(lowest, player.maxDepth + 0.05f);
}

TEST(RunFlowTest, PauseResumeRestartAndHomeResetTheRun) {
    auto run = test::MakeRun(test::TestOptions(), "5 start\n");
    Scene& scene = run->GetScene();
    test::MakeSubmarineUntouchable(scene);
    run->StepFrames(600);
    LevelGenerator& level = *LevelGenerator::Instance();
    PlayerManager& player = *PlayerManager::Instance();
    LevelManager& manager = *LevelManager::Instance();
    ASSERT_STREQ(run->State(), "running");

    // Pause as the interface does it: the submarine's flag first, then the run.
    player.Pause();
    manager.PauseGame();
    const float distance = level.distance;
    const float farX = ActivePiece(level, "SecondLayer")->Position().x;
    run->StepFrames(120);
    EXPECT_STREQ(run->State(), "paused");
    // Exact equality is meant here: a paused run must not creep by even a rounding step.
    EXPECT_EQ(level.distance, distance);
    EXPECT_EQ(ActivePiece(level, "SecondLayer")->Position().x, farX);

    player.Resume();
    manager.ResumeGame();
    run->StepFrames(60);
    EXPECT_STREQ(run->State(), "running");
    // Sixty frames are one second, so the gain is 25 times the scroll speed, a little over 10
    // metres here. The tolerance covers the speed still rising during that second.
    EXPECT_NEAR(level.distance - distance, 60.0f / 60.0f * 25.0f * level.scrollSpeed, 0.3f);

    const float e = ResolutionManager::Instance()->cameraHorizontalExtent;
    manager.Restart();
    // No frame is stepped after Restart, so the reset has to be complete when the call returns.
    EXPECT_EQ(level.distance, 0.0f);
    EXPECT_FLOAT_EQ(level.scrollSpeed, 0.4f);
    EXPECT_FLOAT_EQ(level.SpeedMultiplier(), 1.0f);
    EXPECT_EQ(manager.Coins(), 0);
    // A fresh level shows one far and one middle piece, both at local x 0; the near layer joins
    // later.
    ASSERT_EQ(level.activeElements.size(), 2u);
    for (const SceneObject* piece : level.activeElements) {
        EXPECT_EQ(piece->LocalPosition().x, 0.0f);
    }
    EXPECT_FLOAT_EQ(scene.Find("Hangar")->Position().x, -0.5f * e);
    EXPECT_FLOAT_EQ(player.Object().Position().x, player.startingPos);
    EXPECT_FLOAT_EQ(player.Object().Position().y, 9.0f);
    EXPECT_FALSE(player.firstObstacleGenerated);
    // The script holds no second start: Restart leads into the new run by itself.
    StepUntil(*run, "running", 80);
    run->StepFrames(240);
    EXPECT_NE(ActivePiece(level, "FourthLayer"), nullptr);
    EXPECT_TRUE(player.firstObstacleGenerated) << "the first group comes again in the new run";

    // Home is reached from the pause menu (or the end screen, with the level already halted).
    GUIManager& gui = *GUIManager::Instance();
    gui.Pause();
    gui.StartSequence(gui.QuitToMain(), "QuitToMain");
    // QuitToMain is a sequence that plays out over frames, so it gets 300 of them, five seconds,
    // to finish.
    run->StepFrames(300);
    EXPECT_STREQ(run->State(), "menu");
    EXPECT_TRUE(level.paused);
    EXPECT_EQ(level.distance, 0.0f);
    ASSERT_EQ(level.activeElements.size(), 2u);
    for (const SceneObject* piece : level.activeElements) {
        EXPECT_EQ(piece->LocalPosition().x, 0.0f);
    }
    EXPECT_FALSE(player.firstObstacleGenerated) << "nothing brings obstacles on the main menu";
    EXPECT_FLOAT_EQ(scene.Find("Hangar")->Position().x, -0.5f * e);
    EXPECT_TRUE(gui.mainMenuElements[MainMenuIndex::kTouchToPlay]->ActiveInHierarchy());
    EXPECT_FALSE(gui.mainGUIElements[MainGuiIndex::kHud]->ActiveInHierarchy());
}

TEST(RunFlowTest, FirstObstacleGroupComesAtAnyHeightOfTheSubmarine) {
    // The widest screen: the first-group trigger reaches the submarine after its controls are on.
    for (const float height : {26.0f, 9.0f, -26.0f, -31.0f}) {
        SCOPED_TRACE(height);
        auto run = test::MakeRun(test::TestOptions(2560, 1080), "5 start\n");
        StepUntil(*run, "running", 80);
        const PlayerManager& player = *PlayerManager::Instance();
        SceneObject& sub = player.Object();
        while (!player.firstObstacleGenerated && run->Frame() < 240) {
            // Repeated before each step because the submarine would otherwise dive or climb away
            // from the height under test. Its x is kept.
            sub.SetPosition({sub.Position().x, height, 0.0f}, Motion::Teleport);
            run->Step();
        }
        EXPECT_TRUE(player.firstObstacleGenerated);
        EXPECT_TRUE(run->GetScene().GetLog().Contains(LogLevel::Info, "Obstacle generated."));
    }
}

TEST(RunFlowTest, MainMenuStartsOnlyFromTapToPlayOrSpace) {
    struct StartCase {
        const char* script;
        const char* stateAfter;
    };
    const StartCase kCases[] = {
        // A press on no button would climb; on the main menu there is nothing to steer.
        {"10 press\n11 release\n", "menu"},
        {"10 key Space\n", "starting"},
        {"10 button PlayTriggerer\n", "starting"},
        {"10 button MainArrow\n", "menu"},
        {"10 key Escape\n", "menu"},
    };
    for (const StartCase& c : kCases) {
        SCOPED_TRACE(c.script);
        auto run = test::MakeRun(test::TestOptions(), c.script);
        // The inputs come at frames 10 and 11, so twelve frames take in the whole script.
        run->StepFrames(12);
        EXPECT_STREQ(run->State(), c.stateAfter);
        // Both sides are booleans: the tap-to-play element must be on exactly when the state is
        // still the menu.
        EXPECT_EQ(GUIManager::Instance()->mainMenuElements[MainMenuIndex::kTouchToPlay]->ActiveSelf(),
                  std::strcmp(c.stateAfter, "menu") == 0);
    }
}

} // namespace
} // namespace dw
