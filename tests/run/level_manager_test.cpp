/*
 * Drives a run through its life cycle: scene start, level start, pause, resume, restart, quit and
 * coin counting. The tests step a headless runner frame by frame, call the manager, then look at
 * the level, the player, the HUD and the missions. The order of work is checked through recorded
 * events, where a mark taken before a call limits the look-up to what followed it. A start move
 * and a pending run start span many frames, so a test either steps past them or interrupts them.
 */
#include "platform/preferences.h"
#include "run/level_manager.h"
#include "run/run_scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// GoogleTest builds a new fixture for each test, so run starts out fresh and no coins or marks
// carry over in it.
class LevelManagerTest : public ::testing::Test {
  protected:
    /// Scene start, then one frame on the main menu; a start move of 7 units.
    void StartScene() {
        run.runner.RunFrames(2);
        // Scene start derives the start x from the camera width, so these fixed values have to be
        // set after it. They give later checks known numbers to work with.
        run.player.SetPositions(-37.0f, -30.0f);
    }
    /// The count the missions got with the latest coin.
    std::int32_t LastCoinCount() const {
        // The mission keeps a total, so the count is what came on top of its starting value: 23
        // stored over a start of 20 gives 3.
        const MissionTemplate& coins = run.missions->missions[0];
        return coins.storedValue - coins.startingValue;
    }

    RunScene run;
};

TEST_F(LevelManagerTest, SceneStartLoadsProgressThenShowsItFitsTheScreenAndLoadsTheMissions) {
    // The saved values must be in place before the first step, because loading happens inside it.
    Preferences& prefs = run.scene.Prefs();
    prefs.SetInt("Coin ammount", 700);
    prefs.SetInt("Best Distance", 250);
    prefs.SetInt("Mission1", 3);
    prefs.SetInt("Mission2", 0);
    prefs.SetInt("Mission3", 1);
    prefs.SetString("Missions", "0000");

    run.runner.Step();
    const std::vector<std::string> events = run.EventsSince(0);
    EXPECT_TRUE(InOrder(events, {"load", "fit"}));
    EXPECT_EQ(run.gui->bestDist->text, "250M"); // shown after the saved values were loaded
    const float e = ResolutionManager::Instance()->cameraHorizontalExtent;
    // With an extent of 50, for example, the start x would be -(50 - 10) = -40.
    EXPECT_FLOAT_EQ(run.player.startingPos, -(e - 10.0f));
    EXPECT_FLOAT_EQ(run.parts.sub.Position().x, run.player.startingPos);
    // Mission2 was saved as 0 and comes through as 0 in its own slot, so the slots do not shift.
    EXPECT_EQ(run.missions->activeMissionIDs, (std::array<std::int32_t, 3>{3, 0, 1}));

    // The level stays halted on the main menu.
    run.runner.RunFrames(120);
    EXPECT_FALSE(run.level->canGenerate);
    EXPECT_STREQ(run.levelManager.StateWord(), "menu");
}

TEST_F(LevelManagerTest, SecondLevelManagerWarnsOnceAndStillRepeatsTheStartUp) {
    run.scene.Prefs().SetInt("Coin ammount", 700); // saved progress exists: both managers load it
    // Added before the first step, so that the step covers the start-up of both managers.
    LevelManager& second = run.scene.CreateObject("LevelManager2").AddComponent<LevelManager>();
    run.runner.Step();
    int loads = 0;
    int fits = 0;
    for (const std::string& ev : run.EventsSince(0)) {
        loads += ev == "load" ? 1 : 0;
        fits += ev == "fit" ? 1 : 0;
    }
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(fits, 2);

    run.runner.RunFrames(2);
    EXPECT_EQ(LevelManager::Instance(), &run.levelManager);
    EXPECT_NE(LevelManager::Instance(), &second);
    // Counted after three frames in total, so a warning repeated per frame would show up as more
    // than one.
    EXPECT_EQ(run.scene.GetLog().CountOf(LogLevel::Info,
                                         "Warning: There are more than one Level Manager at the level"),
              1u);
    EXPECT_EQ(LevelManager::Instances(), 2);
}

TEST_F(LevelManagerTest, StartLevelStartsTheLevelThenTheSubmarineThenTheOfferAndTheHud) {
    StartScene();
    // A coin taken on the menu makes the total nonzero, so the zero below shows that StartLevel
    // clears it.
    run.levelManager.CoinGathered();
    const std::size_t mark = run.Mark();
    run.levelManager.StartLevel();

    EXPECT_TRUE(InOrder(run.EventsSince(mark), {"levelStart", "subReset", "offer", "runStart"}));
    EXPECT_EQ(run.levelManager.Coins(), 0);
    EXPECT_TRUE(run.level->canGenerate);
    // The run start runs on the run's manager, not on the level scroller.
    EXPECT_TRUE(run.levelManager.IsSequenceRunning("StartToGenerate"));
    EXPECT_FALSE(run.level->IsSequenceRunning("StartToGenerate"));
    EXPECT_TRUE(run.player.InStartMove());
    EXPECT_TRUE(run.gui->mainGUIElements[0]->ActiveSelf());
    EXPECT_STREQ(run.levelManager.StateWord(), "starting");

    // The start move takes one second, which is 60 frames at 1/60 s. The limit of 70 leaves some
    // slack but still fails on a stuck move.
    ASSERT_TRUE(run.runner.RunUntil([&] { return run.player.subEnabled; }, 70));
    EXPECT_STREQ(run.levelManager.StateWord(), "running");
    EXPECT_EQ(run.parts.sub.Position().x, -30.0f);
}

TEST_F(LevelManagerTest, PauseAndResumeSwitchTheControlsThenTheLevel) {
    StartScene();
    run.levelManager.StartLevel();
    ASSERT_TRUE(run.runner.RunUntil([&] { return run.player.subEnabled; }, 70));

    std::size_t mark = run.Mark();
    run.Pause();
    EXPECT_TRUE(InOrder(run.EventsSince(mark), {"controlsOff", "levelPaused", "pause"}));
    EXPECT_FALSE(run.player.subEnabled);
    EXPECT_TRUE(run.level->paused);
    EXPECT_STREQ(run.levelManager.StateWord(), "paused");

    mark = run.Mark();
    // The player's pause and the run's pause are lifted by separate calls, so a full resume needs
    // both.
    run.player.Resume();
    run.levelManager.ResumeGame();
    EXPECT_TRUE(InOrder(run.EventsSince(mark), {"controlsOn", "levelResumed", "resume"}));
    EXPECT_TRUE(run.player.subEnabled);
    EXPECT_FALSE(run.level->paused);
    EXPECT_STREQ(run.levelManager.StateWord(), "running");
}

TEST_F(LevelManagerTest, RestartZeroesTheCoinsAndStartsAFreshRunOnTheLevel) {
    StartScene();
    run.levelManager.StartLevel();
    // Two seconds take the run past the start move, so the restart has to bring the submarine back
    // from its cruising x.
    run.runner.RunFrames(120);
    for (int i = 0; i < 5; ++i) {
        run.levelManager.CoinGathered();
    }
    run.Pause();

    const std::size_t mark = run.Mark();
    run.levelManager.Restart();
    EXPECT_TRUE(InOrder(run.EventsSince(mark), {"clear", "levelStart", "subReset", "offer", "restart"}));
    EXPECT_EQ(run.levelManager.Coins(), 0);
    EXPECT_FALSE(run.player.paused);
    // After a restart the run start runs on the level, while after StartLevel it runs on the
    // manager. Code that looks for a pending run start has to consider both.
    EXPECT_TRUE(run.level->IsSequenceRunning("StartToGenerate"));
    EXPECT_TRUE(run.gui->mainGUIElements[0]->ActiveSelf());
    // The submarine is already one frame along when Restart returns: -37 + 7 / 60 is about -36.88.
    EXPECT_FLOAT_EQ(run.parts.sub.Position().x,
                    -37.0f + 7.0f * run.runner.DeltaSec()); // first pass of the move
    EXPECT_STREQ(run.levelManager.StateWord(), "starting");
    ASSERT_TRUE(run.runner.RunUntil([&] { return run.player.subEnabled; }, 70));
}

TEST_F(LevelManagerTest, QuitToMainParksEverythingAndKeepsTheCoinsUntilTheNextRun) {
    StartScene();
    run.levelManager.StartLevel();
    run.runner.RunFrames(120);
    for (int i = 0; i < 12; ++i) {
        run.levelManager.CoinGathered();
    }
    run.Pause();

    const std::size_t mark = run.Mark();
    run.levelManager.QuitToMain();
    const std::vector<std::string> events = run.EventsSince(mark);
    EXPECT_TRUE(InOrder(events, {"clear", "subReset", "home"}));
    // A single name turns the order check into a test for absence: going home must not start the
    // level.
    EXPECT_FALSE(InOrder(events, {"levelStart"}));
    EXPECT_EQ(run.levelManager.Coins(), 12);
    EXPECT_FALSE(run.gui->mainGUIElements[0]->ActiveSelf());
    EXPECT_TRUE(run.gui->mainMenuElements[1]->ActiveSelf());
    EXPECT_EQ(run.gui->mainMenuElements[4]->GetComponent<Renderer>()->texture, "arrow_closed");
    EXPECT_EQ(run.gui->bestDist->text, "0M");

    // Two seconds are longer than the start move and the 1.25 s run start, so either one left
    // running would show here.
    run.runner.RunFrames(120);
    EXPECT_FALSE(run.level->canGenerate);
    EXPECT_FALSE(run.player.subEnabled);
    EXPECT_EQ(run.parts.sub.Position(), (Vec3{-37.0f, 9.0f, 2.0f}));
    EXPECT_STREQ(run.levelManager.StateWord(), "menu");

    run.levelManager.StartLevel();
    EXPECT_EQ(run.levelManager.Coins(), 0);
    // The 12 coins of the last run must not leak into the mission's count: this coin reports 1,
    // not 13.
    run.levelManager.CoinGathered();
    EXPECT_EQ(LastCoinCount(), 1);
}

TEST_F(LevelManagerTest, TenCoinsReportTheCountsOneToTen) {
    StartScene();
    run.levelManager.StartLevel();
    // Total and mission count are compared after each coin, so a skipped or doubled report fails
    // at the coin that caused it.
    for (std::int32_t expected = 1; expected <= 10; ++expected) {
        run.levelManager.CoinGathered();
        EXPECT_EQ(run.levelManager.Coins(), expected);
        EXPECT_EQ(LastCoinCount(), expected);
    }
}

// One way of leaving a paused run while its run start is still pending; name labels the failure
// trace.
struct ResetCase {
    const char* name;
    bool home; // true: return home and start a new run; false: retry
};

TEST_F(LevelManagerTest, ALevelResetInTheFirstSecondsStopsTheRunStart) {
    const ResetCase cases[] = {{"retry", false}, {"home, then a new run", true}};
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate scene per case keeps the pieces spawned in one case out of the count of the
        // next.
        RunScene fresh;
        fresh.runner.RunFrames(2);
        fresh.levelManager.StartLevel();
        fresh.runner.RunFrames(30); // 0.5 s of the 1.25 s before the first near piece
        fresh.Pause();
        fresh.runner.RunFrames(10);
        if (c.home) {
            fresh.levelManager.QuitToMain();
            EXPECT_FALSE(fresh.levelManager.IsSequenceRunning("StartToGenerate"));
            fresh.runner.RunFrames(10);
            fresh.levelManager.StartLevel();
        } else {
            fresh.levelManager.Restart();
            EXPECT_FALSE(fresh.levelManager.IsSequenceRunning("StartToGenerate"));
        }
        // One run start, so exactly one near piece comes in.
        EXPECT_EQ(fresh.CountOver(180, "spawn", "FourthLayer"), 1);
    }
}

} // namespace
} // namespace dw
