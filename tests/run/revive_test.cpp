/*
 * Drives a game frame by frame through crash, settling, revive prompt and lift, and checks
 * heights, times, events and the stored revives on the way. The fixture's helpers depend on order:
 * a run must be started first, CrashUntilThePrompt brings the prompt up, and AcceptRevive answers
 * it and stops once the revive begins. Later checks then step the same scene until the controls
 * are back. Stored coins and revives are reached through static SaveManager calls, so the tests
 * set or compare them relative to the value they find.
 */
#include "progress/save_manager.h"
#include "run/contact_scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// Time checks allow 1.5 frames, or 0.025 s, so an event that lands one frame early or late still
// passes.
constexpr double kFrame = 1.0 / 60.0;

class ReviveTest : public ::testing::Test {
  protected:
    PlayerManager& Player() { return run.player; }
    float Y() const { return run.parts.sub.Position().y; }
    /// Crashes, settles and waits for the revive prompt.
    void CrashUntilThePrompt() {
        // ASSERT macros return from the function they stand in, so these helpers have to be void.
        ASSERT_TRUE(run.CrashAndSettle());
        ASSERT_GE(run.SecondsUntil("revivePrompt", 400), 0.0);
    }
    /// Accepts the prompt that is up and runs until the revive begins.
    void AcceptRevive() {
        run.gui->ActivateRevive();
        ASSERT_GE(run.SecondsUntil("revive", 120), 0.0);
    }

    // GoogleTest builds a new fixture object for each test, so no run carries over into the next
    // one.
    ContactScene run;
};

TEST_F(ReviveTest, AReviveRepairsAtOnceLiftsFromPointFourToNineInOneSecondAndResumesAtOnePointSix) {
    run.StartRun();
    Player().hasRevive = true;
    ASSERT_TRUE(run.CrashAndSettle());
    float crashSpeed = 0.0f; // the speed of the last frame before the slow-down
    ASSERT_TRUE(run.runner.RunUntil(
        [&] {
            // With speeds 1.5, 1.5, 1.4 the first two are stored, and the third returns true while
            // crashSpeed stays at 1.5.
            const bool falling = run.level->scrollSpeed < crashSpeed;
            crashSpeed = falling ? crashSpeed : run.level->scrollSpeed;
            return falling;
        },
        60));
    ASSERT_GE(run.SecondsUntil("revivePrompt", 400), 0.0);

    AcceptRevive();
    // The three times below count from here: 0.4 s of waiting, 1 s of lift up to 1.4 s, then 0.2 s
    // until the controls return.
    const double start = run.scene.GetTime().Clock();
    EXPECT_TRUE(Player().inRevive && Player().PowerUpUsed());
    EXPECT_EQ(run.parts.hull.texture, "submarine");
    EXPECT_EQ(run.parts.reviveParticle.PlayCount(), 1u);
    EXPECT_EQ(run.parts.sub.WorldRotation(), 0.0f);
    EXPECT_TRUE(run.parts.waveObject.ActiveSelf()); // a wave clears the way ahead
    EXPECT_STREQ(run.levelManager.StateWord(), "revive");

    const float floorY = Y();
    ASSERT_TRUE(run.runner.RunUntil([&] { return Y() > floorY; }, 60));
    EXPECT_NEAR(run.scene.GetTime().Clock() - start, 0.4, 1.5 * kFrame);
    ASSERT_TRUE(run.runner.RunUntil([&] { return Y() > PlayerManager::kStartHeight - 1e-4f; }, 90));
    EXPECT_NEAR(run.scene.GetTime().Clock() - start, 1.4, 1.5 * kFrame);
    EXPECT_EQ(run.parts.sub.Position().x, Player().xPos);
    EXPECT_FALSE(Player().subEnabled);

    ASSERT_TRUE(run.runner.RunUntil([&] { return Player().subEnabled; }, 30));
    EXPECT_NEAR(run.scene.GetTime().Clock() - start, 1.6, 1.5 * kFrame);
    EXPECT_FALSE(Player().Crashed() || Player().inRevive || Player().MovingUpward());
    EXPECT_TRUE(Player().canSink);
    EXPECT_TRUE(run.level->canGenerate);
    EXPECT_NEAR(run.level->scrollSpeed, crashSpeed, 1e-4f); // the ramp of one frame at most
    EXPECT_TRUE(run.parts.bubbles.IsPlaying());
    EXPECT_STREQ(run.levelManager.StateWord(), "running");
    EXPECT_EQ(run.Count(300, "endScreen"), 0); // the taken prompt opens no end screen
}

TEST_F(ReviveTest, TheCollectedReviveIsSpentFirstThenOneStoredRevivePerRun) {
    run.StartRun();
    // The call takes a difference, so a stock of 5 is changed by -3 and the test starts from 2
    // whatever was stored.
    SaveManager::ModifyReviveBy(2 - SaveManager::GetRevive());
    Player().hasRevive = true;
    // The first revive uses the collected one and leaves 2 in stock; the second takes one from the
    // stock and leaves 1.
    const std::int32_t expectedStock[] = {2, 1};
    for (const std::int32_t stock : expectedStock) {
        CrashUntilThePrompt();
        AcceptRevive();
        EXPECT_EQ(SaveManager::GetRevive(), stock);
        ASSERT_TRUE(run.runner.RunUntil([&] { return Player().subEnabled; }, 120));
    }
    EXPECT_FALSE(run.gui->mainGUIElements[1]->ActiveSelf()); // the picked-up marker went first
    ASSERT_TRUE(run.CrashAndSettle());
    // One revive is still in stock here, but this run has already used its stored one.
    EXPECT_FALSE(Player().HasRevive()); // the third crash ends the run
    EXPECT_GE(run.SecondsUntil("endScreen", 400), 0.0);
}

TEST_F(ReviveTest, ASecondRequestDuringAReviveChangesNothing) {
    run.StartRun();
    SaveManager::ModifyReviveBy(3 - SaveManager::GetRevive());
    CrashUntilThePrompt();
    AcceptRevive();
    // Ten frames are about 0.17 s, so the second request falls into the 0.4 s wait before the
    // lift.
    run.runner.RunFrames(10);
    run.levelManager.Revive();
    EXPECT_EQ(SaveManager::GetRevive(), 2);
    ASSERT_TRUE(run.runner.RunUntil([&] { return Player().subEnabled; }, 120));
    // The first revive is over by now, so a reviveDone in these frames would belong to a second
    // one.
    EXPECT_EQ(run.Count(60, "reviveDone"), 0);
}

struct AfterSettleCase {
    bool hasRevive;
    const char* event;
    const char* state;
};

TEST_F(ReviveTest, ThePromptOrTheEndScreenOpensFourSecondsAfterTheWreckSettles) {
    const AfterSettleCase cases[] = {{false, "endScreen", "end"}, {true, "revivePrompt", "crashed"}};
    for (const AfterSettleCase& c : cases) {
        SCOPED_TRACE(c.event);
        // Each case has a scene of its own, because the first one leaves its run ended.
        ContactScene world;
        world.StartRun();
        world.player.hasRevive = c.hasRevive;
        ASSERT_TRUE(world.CrashAndSettle());
        EXPECT_NEAR(world.SecondsUntil(c.event, 400), 4.0, 1.5 * kFrame);
        EXPECT_STREQ(world.levelManager.StateWord(), c.state);
    }
}

TEST_F(ReviveTest, AHazardAtTheSettledWreckDoesNotWreckItAgainAndTheRunIsBankedOnce) {
    run.StartRun();
    run.levelManager.CoinGathered();
    // Read after the coin is gathered but before the run ends: banking once gives balance + 1,
    // banking twice would give balance + 2.
    const std::int32_t balance = SaveManager::GetCoins();
    ASSERT_TRUE(run.CrashAndSettle());
    run.runner.RunFrames(60); // the level slows
    run.OnHull("Mine");
    run.runner.Step();
    // The event list covers the current frame, so it has to be checked right after the step in
    // which the mine touches the hull.
    EXPECT_TRUE(HasEvent(run.scene, "hazard"));
    EXPECT_FALSE(HasEvent(run.scene, "crash"));
    EXPECT_FALSE(Player().sinking);

    EXPECT_EQ(run.Count(400, "levelStopped"), 1);
    EXPECT_TRUE(run.gui->EndScreenShown());
    EXPECT_FALSE(run.scene.GetLog().Contains(LogLevel::Warning, "End screen already shown"));
    EXPECT_EQ(SaveManager::GetCoins(), balance + 1);
}

TEST_F(ReviveTest, AHazardDuringTheReviveLiftDoesNotWreckTheSubmarineAndTheNextRunsCanCrash) {
    run.StartRun();
    Player().hasRevive = true;
    CrashUntilThePrompt();
    AcceptRevive();
    // Forty frames are about 0.67 s, which lies between the start of the lift at 0.4 s and its end
    // at 1.4 s.
    run.runner.RunFrames(40); // lifting
    run.OnHull("Laser");
    run.runner.Step();
    EXPECT_TRUE(HasEvent(run.scene, "hazard"));
    EXPECT_FALSE(Player().sinking);
    ASSERT_TRUE(run.runner.RunUntil([&] { return Player().subEnabled; }, 120));
    EXPECT_FALSE(Player().Crashed());

    run.OnHull("Mine");
    run.runner.Step();
    EXPECT_TRUE(Player().sinking); // the revived submarine can crash again
}

TEST_F(ReviveTest, ANewRunClearsAWreckLeftSinkingSoItCanCrashAgain) {
    run.StartRun();
    // Set by hand without a crash, so Restart alone has to clear it; the check below comes before
    // any further frame.
    Player().sinking = true; // a wreck that never settled
    run.levelManager.Restart();
    EXPECT_FALSE(Player().sinking);
    ASSERT_TRUE(run.runner.RunUntil([&] { return Player().subEnabled; }, 120));
    run.OnHull("Mine");
    run.runner.Step();
    EXPECT_TRUE(Player().Crashed() && Player().sinking);
}

} // namespace
} // namespace dw
