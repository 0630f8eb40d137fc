/*
 * Follows three power-ups, extra speed, shield and sonic wave, from begin to end in a run with
 * contacts. A test starts a run, triggers the effect, places obstacles or reports a hit on the
 * hull, then steps frames and compares times, colliders and events. The effects are spread over
 * many frames, so much of the checking is about what cuts into them: a pause, a second hit or a
 * new run. Durations are read from the scene clock with a tolerance of one and a half frames at
 * 1/60 s.
 */
#include "run/contact_scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// Holds one run with shortcuts to its player and wave. Tests that loop over cases leave this run
// idle and build a world per case, so that no effect carries over.
class PowerUpEffectsTest : public ::testing::Test {
  protected:
    PlayerManager& Player() { return run.player; }
    SceneObject& Wave() { return run.parts.waveObject; }
    /// Starts a run whose level has covered `metres` (speed factor 0.4 + 0.3 x metres / 1500).
    void StartRunAt(float metres) {
        run.StartRun();
        run.level->distance = metres;
        run.runner.Step();
    }
    void LaunchWave(float cameraExtent) {
        // The end of the sweep depends on the camera extent, so it is set before the launch: 50
        // puts the end at 50 + 15 = 65.
        ResolutionManager::Instance()->cameraHorizontalExtent = cameraExtent;
        // The sequence is started by name and its first pass runs inside this call, so the wave is
        // already active on return.
        Player().StartSequence("LaunchSonicWave");
    }

    ContactScene run;
};

// The field seconds is clock time from begin to end with the pause included: 3 s of effect plus 60
// paused frames gives 4.
struct PauseCase {
    const char* name;
    int pausedFrames;
    double seconds;
};

TEST_F(PowerUpEffectsTest, ExtraSpeedHoldsFactorThreeForThreeUnpausedSecondsThenGivesTheSpeedBack) {
    const PauseCase cases[] = {{"no pause", 0, 3.0}, {"paused for 1 s", 60, 4.0}};
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContactScene world;
        world.StartRun();
        // 750 metres give a speed factor of 0.4 + 0.3 x 750 / 1500 = 0.55 after one step.
        world.level->distance = 750.0f;
        world.runner.Step();
        // Read before the effect begins, as this is the value that has to come back at its end.
        const float before = world.level->scrollSpeed;
        ASSERT_NEAR(before, 0.55f, 1e-3f);

        world.player.ExtraSpeed();
        EXPECT_TRUE(world.Emitted("powerUpBegin", "ExtraSpeed"));
        EXPECT_TRUE(world.player.inExtraSpeed && !world.player.canSink && world.player.PowerUpUsed());
        EXPECT_TRUE(world.player.speedParticle->ActiveSelf() && world.player.speedTrail->ActiveSelf());
        const double start = world.scene.GetTime().Clock();
        world.runner.RunFrames(30);
        // Half a second in, the factor is still exactly the fixed one, so the distance ramp must
        // not write over it during the effect.
        EXPECT_EQ(world.level->scrollSpeed, PlayerManager::kExtraSpeedFactor);
        if (c.pausedFrames > 0) {
            world.Pause();
            world.runner.RunFrames(static_cast<std::uint64_t>(c.pausedFrames));
            world.player.Resume();
            world.levelManager.ResumeGame();
        }
        ASSERT_TRUE(world.runner.RunUntil([&] { return !world.player.inExtraSpeed; }, 400));
        // The clock runs on during the pause while the effect's own time stands still, which is
        // why the paused case ends 1 s later.
        EXPECT_NEAR(world.scene.GetTime().Clock() - start, c.seconds, 1.5 / 60.0);
        EXPECT_EQ(world.level->scrollSpeed, before);
        EXPECT_TRUE(world.Emitted("powerUpEnd", "ExtraSpeed"));
        EXPECT_TRUE(world.player.canSink);
        EXPECT_FALSE(world.player.speedParticle->ActiveSelf() || world.player.speedTrail->ActiveSelf());
        world.runner.Step(); // the ramp sets the speed for the distance reached
        // A gain of more than 0.04 means that over 1500 x 0.04 / 0.3 = 200 metres were covered
        // during the effect.
        EXPECT_GT(world.level->scrollSpeed, before + 0.04f);
    }
}

// One state in which a power-up has to be refused. The field alreadyOn doubles as the expected
// flag value, because in that row the effect was taken once before.
struct RefusalCase {
    const char* name;
    bool controlsOff;
    bool sinking;
    bool alreadyOn;
};

TEST_F(PowerUpEffectsTest, ExtraSpeedAndShieldAreRefusedWithTheControlsOffWhileSinkingAndWhileTheyRun) {
    const RefusalCase cases[] = {{"controls off", true, false, false},
                                 {"sinking", false, true, false},
                                 {"already on", false, false, true}};
    for (const RefusalCase& c : cases) {
        for (const bool shield : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shield ? ", shield" : ", extra speed"));
            ContactScene world;
            world.StartRun();
            // Both power-ups go through the same rows; the inner loop's flag picks which one is
            // taken.
            auto take = [&] { shield ? world.player.RaiseShield() : world.player.ExtraSpeed(); };
            if (c.alreadyOn) {
                take();
                world.runner.Step();
            }
            if (c.controlsOff) {
                world.player.DisableControls();
            }
            if (c.sinking) {
                // The hit is handled in the step that follows, so the submarine is sinking by the
                // time the power-up is tried.
                world.OnHull("Mine");
                world.runner.Step();
            }
            // Marked after the setup, so the begin event of the first take in the already-on row
            // is left out.
            const std::size_t mark = world.Mark();
            take();
            EXPECT_FALSE(InOrder(world.EventsSince(mark), {"powerUpBegin"}));
            EXPECT_EQ(world.player.PowerUpUsed(), c.alreadyOn);
            EXPECT_EQ(shield ? world.player.shieldActive : world.player.inExtraSpeed, c.alreadyOn);
        }
    }
}

TEST_F(PowerUpEffectsTest, AShieldLastsUntilAHitShrinksItInPointThreeFiveSecondsAndProtectsUntilPointFour) {
    run.StartRun();
    Player().RaiseShield();
    EXPECT_TRUE(Player().shieldActive && Player().PowerUpUsed());
    EXPECT_TRUE(run.Emitted("powerUpBegin", "Shield"));
    EXPECT_EQ(run.parts.pilot.CurrentState(), "shield");
    run.parts.ShowShield();
    run.runner.RunFrames(120);
    EXPECT_TRUE(Player().shieldActive); // time alone does not wear it out

    run.RestAt(5.0f);
    run.OnHull("Mine");
    run.runner.Step();
    ASSERT_TRUE(HasEvent(run.scene, "shieldHit"));
    // The collider goes off at the hit while shieldActive stays on, so the two must not be treated
    // as one state.
    EXPECT_FALSE(Player().shieldCollider->IsEnabled());
    EXPECT_LT(Player().shield->LocalScale().x, 1.0f); // the first pass ran inside the hit
    const double hit = run.scene.GetTime().Clock();
    ASSERT_TRUE(run.runner.RunUntil([&] { return !Player().shield->ActiveSelf(); }, 60));
    EXPECT_NEAR(run.scene.GetTime().Clock() - hit, 0.35, 1.5 / 60.0);
    EXPECT_NEAR(Player().shield->LocalScale().x, PlayerManager::kShieldCollapsed.x, 1e-6f);
    EXPECT_TRUE(Player().shieldCollider->IsEnabled()); // ready for the next shield
    // The shield object is gone after 0.35 s, or 21 frames, but the flag holds until 0.4 s, or 24
    // frames.
    EXPECT_TRUE(Player().shieldActive);

    ASSERT_TRUE(run.runner.RunUntil([&] { return !Player().shieldActive; }, 60));
    EXPECT_TRUE(run.Emitted("powerUpEnd", "Shield"));
    EXPECT_NEAR(run.scene.GetTime().Clock() - hit, 0.4, 1.5 / 60.0);
    EXPECT_EQ(run.parts.pilot.CurrentState(), "player");
}

TEST_F(PowerUpEffectsTest, APauseFreezesTheShieldDrop) {
    run.StartRun();
    Player().RaiseShield();
    run.parts.ShowShield();
    run.OnHull("Mine");
    run.runner.Step();
    // The hit step and these ten make 11 frames of the 0.4 s drop, which leaves 0.4 - 11 / 60,
    // about 0.217 s, for after the pause.
    run.runner.RunFrames(10);
    const Vec3 scale = Player().shield->LocalScale();
    run.Pause();
    // Two seconds are far longer than the rest of the drop, so a drop that ignored the pause would
    // be over.
    run.runner.RunFrames(120);
    EXPECT_EQ(Player().shield->LocalScale(), scale);
    EXPECT_TRUE(Player().shieldActive);
    Player().Resume();
    run.levelManager.ResumeGame();
    EXPECT_NEAR(run.SecondsUntil("powerUpEnd", 60), 0.4 - 11.0 / 60.0, 1.5 / 60.0);
}

TEST_F(PowerUpEffectsTest, TheWaveSweepsToFifteenPastTheRightEdgeInOnePointTwoFiveSeconds) {
    run.StartRun();
    LaunchWave(50.0f);
    EXPECT_TRUE(Wave().ActiveSelf());
    EXPECT_TRUE(HasEvent(run.scene, "waveLaunched"));
    EXPECT_TRUE(run.Emitted("powerUpBegin", "SonicWave"));
    EXPECT_TRUE(Player().PowerUpUsed());
    const double start = run.scene.GetTime().Clock();
    ASSERT_TRUE(run.runner.RunUntil([&] { return Wave().Position() == Vec3{65.0f, 0.0f, -5.0f}; }, 100));
    EXPECT_NEAR(run.scene.GetTime().Clock() - start, 1.25, 1.5 / 60.0);
    // Arriving and being spent are separate: the wave stays live at the edge for about 0.75 s,
    // from 1.25 s to 2 s after the launch.
    EXPECT_FALSE(run.parts.wave.CanDisable());
    ASSERT_TRUE(run.runner.RunUntil([&] { return run.parts.wave.CanDisable(); }, 100));
    EXPECT_NEAR(run.scene.GetTime().Clock() - start, 2.0, 1.5 / 60.0);
    EXPECT_TRUE(Wave().ActiveSelf()); // spent, parked past the edge
}

TEST_F(PowerUpEffectsTest, TheWaveDestroysTheHazardsAndTorpedoesAheadAndNothingBehindAndNoCoin) {
    run.StartRun();
    // This mine stands left of the sweep's path and shows that the wave acts by contact, not on
    // the whole scene.
    SceneObject& behind = run.Element("Mine", {-85.0f, 10.0f});
    SceneObject& mine = run.Element("Mine", {20.0f, 20.0f});
    SceneObject& laser = run.Element("LaserBeam", {30.0f, -20.0f});
    SceneObject& coin = run.Element("Coin", {10.0f, 0.0f});
    run.runner.Step();
    Torpedo& torpedo = run.FlyTorpedo({40.0f, -10.0f}, 60.0f);
    LaunchWave(50.0f);
    // 90 frames are 1.5 s: the sweep is over at 1.25 s and the wave is not spent until 2 s, so the
    // hits come from a live wave.
    run.runner.RunFrames(90);

    EXPECT_TRUE(run.ExplodedAndIdle(torpedo));

    EXPECT_TRUE(ContactScene::Hidden(mine) && ContactScene::Exploding(mine));
    EXPECT_TRUE(ContactScene::Hidden(laser) && ContactScene::Exploding(laser));
    EXPECT_FALSE(ContactScene::Hidden(behind) || ContactScene::Exploding(behind));
    // Renderer and collider are both checked, since a coin that lost either one would no longer be
    // seen or collected.
    EXPECT_TRUE(coin.GetComponent<Renderer>()->visible && coin.GetComponent<Collider>()->IsEnabled());
    EXPECT_FALSE(Player().Crashed());
}

TEST_F(PowerUpEffectsTest, ASpentWaveRemovesMinesSilentlyLetsTorpedoesPassAndRestsAtAGroupsResetTrigger) {
    run.StartRun();
    LaunchWave(50.0f);
    run.runner.RunFrames(60); // parked, still live
    SceneObject& reset = run.Element("ResetTriggerer", {65.0f, -28.0f});
    run.runner.Step();
    EXPECT_TRUE(Wave().ActiveSelf()); // a live wave does not go to rest
    // The trigger is off while the wave becomes spent, because a spent wave touching it would go
    // to rest before the checks below. It is switched on again at the end.
    reset.GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(run.runner.RunUntil([&] { return run.parts.wave.CanDisable(); }, 100));

    SceneObject& mine = run.Element("Mine", {65.0f, 5.0f});
    // From 75 at speed 60 the torpedo covers about 21 units in the 21 frames stepped below, to
    // about 54, which is past the wave at 65.
    Torpedo& torpedo = run.FlyTorpedo({75.0f, -5.0f}, 60.0f);
    run.runner.Step();
    EXPECT_TRUE(ContactScene::Hidden(mine));
    EXPECT_FALSE(ContactScene::Exploding(mine));
    run.runner.RunFrames(20);
    EXPECT_LT(torpedo.torpedo->Position().x, 60.0f); // passed through the spent wave
    EXPECT_TRUE(torpedo.canMove);

    // A second wave from the parked spot: no sweep across the screen, still spent.
    LaunchWave(50.0f);
    run.runner.RunFrames(80);
    // 80 frames are 1.33 s, less than the 2 s a live wave takes to be spent. CanDisable being true
    // therefore shows that the relaunch did not make the wave live again.
    EXPECT_TRUE(run.parts.wave.CanDisable());
    EXPECT_EQ(Wave().Position(), (Vec3{65.0f, 0.0f, -5.0f}));

    reset.GetComponent<Collider>()->SetEnabled(true);
    run.runner.Step();
    EXPECT_FALSE(Wave().ActiveSelf());
    EXPECT_EQ(Wave().LocalPosition(), SonicWave::kRestPosition);
    // Going to rest also clears the spent state, which a launch from the parked spot had left set.
    EXPECT_FALSE(run.parts.wave.CanDisable());
    EXPECT_TRUE(run.Emitted("powerUpEnd", "SonicWave"));
}

TEST_F(PowerUpEffectsTest, ANewRunPutsAWaveThatIsOutBackToRest) {
    run.StartRun();
    LaunchWave(50.0f);
    run.runner.RunFrames(30); // mid-sweep
    // Kept so that a mine can be placed later at the x where the interrupted sweep stood.
    const Vec3 stoppedAt = Wave().Position();
    run.levelManager.Restart();
    EXPECT_FALSE(Wave().ActiveSelf());
    EXPECT_EQ(Wave().LocalPosition(), SonicWave::kRestPosition);
    EXPECT_FALSE(run.parts.wave.CanDisable());
    EXPECT_TRUE(HasEvent(run.scene, "powerUpEnd"));

    ASSERT_TRUE(run.runner.RunUntil([&] { return Player().subEnabled; }, 120));
    SceneObject& mine = run.Element("Mine", {stoppedAt.x, 20.0f});
    run.runner.RunFrames(60);
    EXPECT_FALSE(ContactScene::Hidden(mine)); // no wave left live where the last run stopped it

    LaunchWave(50.0f);
    // The first pass of the sweep has already moved the wave a little, hence the margin of 5; a
    // sweep carried on from where it stopped would be far beyond it.
    EXPECT_LT(Wave().LocalPosition().x, SonicWave::kRestPosition.x + 5.0f); // the next wave sweeps from rest
}

TEST_F(PowerUpEffectsTest, ANewRunStartsWithTheShieldColliderAsTheSceneHadIt) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "after a break" : "shield up");
        ContactScene world;
        world.StartRun();
        // The scene's own setting is read, not assumed, and the restart has to bring back this
        // value.
        const bool atStart = world.player.shieldCollider->IsEnabled();
        world.player.RaiseShield();
        world.parts.ShowShield();
        if (broken) {
            world.OnHull("Mine");
            world.runner.RunFrames(40); // the break ends with the collider on, ready for the next shield
        }
        // Both rows must reach the restart with the collider on, so that it is tested from the
        // same collider state.
        ASSERT_TRUE(world.player.shieldCollider->IsEnabled());
        world.levelManager.Restart();
        EXPECT_EQ(world.player.shieldCollider->IsEnabled(), atStart);
        EXPECT_FALSE(world.player.shieldActive);
    }
}

TEST_F(PowerUpEffectsTest, TheBreakOfAnEarlierHitNeverEndsAShieldRaisedAfterIt) {
    run.StartRun();
    Player().RaiseShield();
    run.parts.ShowShield();
    run.RestAt(5.0f);
    run.OnHull("Mine");
    run.runner.RunFrames(19); // 0.3 s into the first break
    run.OnHull("Laser");      // a second break, ending 0.3 s after the first
    // The first break ends 0.4 s after its hit and the second at 0.3 + 0.4 = 0.7 s. This wait
    // stops at the first end, with about 18 frames of the second still to go.
    ASSERT_TRUE(run.runner.RunUntil([&] { return !Player().shieldActive; }, 30));

    // Raising the shield has to cancel the pending break. Left running, it would shrink the new
    // shield and clear shieldActive within the 40 frames below.
    Player().RaiseShield();
    run.parts.ShowShield();
    run.runner.RunFrames(40); // past the end of the second break
    EXPECT_TRUE(Player().shieldActive);
    EXPECT_EQ(run.parts.pilot.CurrentState(), "shield");
    EXPECT_TRUE(Player().shield->ActiveSelf());
    EXPECT_EQ(Player().shield->LocalScale(), (Vec3{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(Player().shieldCollider->IsEnabled());

    run.OnHull("Mine");
    run.runner.Step();
    EXPECT_FALSE(Player().Crashed()); // the new shield takes the next hit
    EXPECT_TRUE(HasEvent(run.scene, "shieldHit"));
}

} // namespace
} // namespace dw
