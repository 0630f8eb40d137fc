/*
 * Exercises the submarine's motion, its start move and its reset in a small scene. A press or
 * release sets the climb direction, and the frame steps turn it into speed, tilt and height
 * between the limits -26 and 26. ResetStatus either parks the submarine at its start or also
 * begins the one-second start move, which switches the controls on once it is done. Pause and
 * Resume act on that move, while switching the controls off holds the submarine still. The
 * expected numbers rest on frames of 1/60 s and a speed gain of 45 per second.
 */
#include "run/player_manager.h"
#include "run/submarine_scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

class PlayerManagerTest : public ::testing::Test {
  protected:
    // One frame lets the scene start run before a test uses the player.
    void SetUp() override { world.runner.Step(); }

    float Y() const { return world.sub.Position().y; }
    float X() const { return world.sub.Position().x; }

    SubmarineScene world;
};

TEST_F(PlayerManagerTest, HoldingHalfASecondFromRestGivesSpeedAndTilt) {
    // One frame to learn the distances, one held frame so the climb starts from rest.
    world.CruiseAt(0.0f);
    // With the controls off the next step brings the speed to 0, so any drift left by CruiseAt is
    // not added to the climb.
    world.player.DisableControls();
    world.runner.Step();
    world.player.EnableControls();
    world.player.MoveUp();
    ASSERT_TRUE(world.player.MovingUpward());

    // Half a second gives a speed of 45 x 0.5 = 22.5, and the tilt of 12.5 matches a turn rate of
    // 25 per second.
    world.runner.RunFrames(30);
    EXPECT_NEAR(world.player.Speed(), 22.5f, 1e-3f);
    EXPECT_NEAR(world.sub.WorldRotation(), 12.5f, 1e-3f);

    world.runner.RunFrames(10); // still outside the edge zones: no limit yet
    // 40 frames in total: 45 x 40 / 60 = 30.
    EXPECT_NEAR(world.player.Speed(), 30.0f, 1e-3f);
}

TEST_F(PlayerManagerTest, FastClimbIsCutAtTheTopZoneAndSettlesWithoutPassing) {
    // The climb needs room to reach full speed before the zone. From rest, 45 is reached after 1 s
    // and 22.5 units, at a height of about 7.5, while the zone begins at 16.
    world.CruiseAt(-15.0f);
    world.player.MoveUp();
    bool cutChecked = false;
    float highest = Y();
    for (int frame = 0; frame < 600; ++frame) {
        // The limit follows from the height before the step, so height and speed are both read
        // ahead of it.
        const float yBefore = Y();
        const float speedBefore = world.player.Speed();
        world.runner.Step();
        if (!cutChecked && 26.0f - yBefore < 10.0f) {
            // First frame inside the zone: the speed above 45 is cut to 45 x distance / 10.
            EXPECT_GT(speedBefore + world.runner.DeltaSec() * 45.0f, 45.0f);
            // At a height of 17, which is 9 units below the limit, the speed would be cut to 45 x
            // 9 / 10 = 40.5.
            EXPECT_NEAR(world.player.Speed(), 45.0f * (26.0f - yBefore) / 10.0f, 1e-3f);
            cutChecked = true;
        }
        highest = std::max(highest, Y());
    }
    // Without this check, a climb that did not reach the zone would skip the cut test unnoticed.
    EXPECT_TRUE(cutChecked);
    EXPECT_LE(highest, 26.0f);
    EXPECT_NEAR(Y(), 26.0f, 1e-3f);
}

TEST_F(PlayerManagerTest, ReleaseAtTheTopDivesWithoutTheTopZoneHoldingBack) {
    world.CruiseAt(-15.0f);
    world.player.MoveUp();
    world.runner.RunFrames(400);
    ASSERT_NEAR(Y(), 26.0f, 1e-3f);

    world.player.MoveDown();
    world.runner.RunFrames(30);
    // A limit that ignored direction would be near zero here and hold the submarine at the top.
    // Half a second of diving gives -22.5 and a fall of about 5.8 units, to roughly 20.2.
    EXPECT_NEAR(world.player.Speed(), -22.5f, 0.05f);
    EXPECT_LT(Y(), 22.0f);
}

// One press or release and the climb flag expected after it. The first four rows expect no change;
// the last two show that the same calls do take effect in the middle.
struct ControlCase {
    const char* name;
    float y;
    bool climbBefore;
    bool controlsOn;
    bool press; // true: MoveUp, false: MoveDown
    bool climbAfter;
};

TEST_F(PlayerManagerTest, PressesAndReleasesAtTheLimitsOrWithControlsOffChangeNothing) {
    const ControlCase cases[] = {
        {"press on the top limit", 26.0f, false, true, true, false},
        {"release on the bottom limit", -26.0f, true, true, false, true},
        {"press with the controls off", 0.0f, false, false, true, false},
        {"release with the controls off", 0.0f, true, false, false, true},
        {"press in the middle", 0.0f, false, true, true, true},
        {"release in the middle", 0.0f, true, true, false, false},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.CruiseAt(0.0f);
        // The rows share one world, so a climb left by the row before is cleared first. This
        // happens at height 0 because a release on the bottom limit is ignored.
        world.player.MoveDown();
        ASSERT_FALSE(world.player.MovingUpward());
        world.CruiseAt(c.y);
        if (c.climbBefore) {
            // The climb has to be set before the controls go off, since a press is ignored after
            // that.
            world.player.MoveUp();
            ASSERT_TRUE(world.player.MovingUpward());
        }
        if (!c.controlsOn) {
            world.player.DisableControls();
        }
        // Exactly on the limit: the frame above moved the submarine a little off it.
        world.sub.SetPosition(Vec3{-30.0f, c.y, 2.0f}, Motion::Teleport);
        if (c.press) {
            world.player.MoveUp();
        } else {
            world.player.MoveDown();
        }
        EXPECT_EQ(world.player.MovingUpward(), c.climbAfter);
    }
}

TEST_F(PlayerManagerTest, HeldControlsKeepTheSubmarineStillAndAClimbSurvivesFromRest) {
    world.CruiseAt(0.0f);
    world.player.MoveUp();
    world.runner.RunFrames(20);
    world.player.DisableControls();
    world.runner.Step();
    // The step before this line applies the hold, so the position is read after it and can be
    // compared exactly.
    const Vec3 held = world.sub.Position();
    world.runner.RunFrames(10);
    EXPECT_EQ(world.sub.Position(), held);
    EXPECT_EQ(world.player.Speed(), 0.0f);

    world.player.EnableControls();
    world.runner.Step();
    // The direction outlives the hold but the speed does not: one frame from rest gives 45 / 60 =
    // 0.75.
    EXPECT_TRUE(world.player.MovingUpward());
    EXPECT_NEAR(world.player.Speed(), 45.0f * world.runner.DeltaSec(), 1e-4f);
}

TEST_F(PlayerManagerTest, StartMoveGoesFromStartingToCruisingXInOneSecondThenControlsComeOn) {
    world.player.ResetStatus(true);
    EXPECT_EQ(world.sub.LastTeleport(), world.scene.GetTime().FrameCount());
    EXPECT_EQ(world.sub.Position().y, 9.0f);
    EXPECT_EQ(world.sub.Position().z, 2.0f);
    EXPECT_GT(X(), -37.0f); // the first pass ran inside the call
    // One frame of a 7 unit move is 7 / 60, about 0.117, so x is near -36.88.
    EXPECT_LT(X(), -36.8f);
    EXPECT_TRUE(world.player.InStartMove());

    int frames = 0;
    // The exact comparison relies on the move ending on -30 itself; the cap of 100 frames ends the
    // loop if it does not.
    while (X() != -30.0f && frames < 100) {
        world.runner.Step();
        ++frames;
        EXPECT_FALSE(world.player.subEnabled);
    }
    EXPECT_EQ(X(), -30.0f);
    EXPECT_EQ(world.sub.Position().y, 9.0f);
    EXPECT_LE(frames, 60);
    EXPECT_FALSE(world.player.subEnabled);

    // Arrival and control are one frame apart: the move reaches -30 in one step, and the controls
    // come on in the next.
    world.runner.Step();
    EXPECT_TRUE(world.player.subEnabled);
    EXPECT_TRUE(world.HasEvent("moveToStartDone"));
    EXPECT_FALSE(world.player.InStartMove());
}

TEST_F(PlayerManagerTest, PauseFreezesTheStartMoveAndResumeContinuesIt) {
    world.player.ResetStatus(true);
    world.runner.RunFrames(20);
    world.player.Pause();
    const float frozenX = X();
    // 90 frames are longer than the rest of the move, so a move that ignored the pause would have
    // finished.
    world.runner.RunFrames(90);
    EXPECT_EQ(X(), frozenX);
    EXPECT_TRUE(world.bubbles->IsPaused());
    EXPECT_FALSE(world.player.subEnabled);

    world.player.Resume();
    EXPECT_FALSE(world.bubbles->IsPaused());
    ASSERT_TRUE(world.runner.RunUntil([&] { return X() == -30.0f; }, 60));
    world.runner.Step();
    EXPECT_TRUE(world.player.subEnabled);
}

TEST_F(PlayerManagerTest, ControlsTurnedOnDuringTheStartMoveEndItWhereTheSubmarineIs) {
    world.player.ResetStatus(true);
    world.runner.RunFrames(20);
    world.player.Pause();
    world.player.DisableControls();
    world.runner.RunFrames(5);
    world.player.Resume();
    world.player.EnableControls(); // the run's resume, while the move has 0.6 s to go
    // The x at the cut is kept because the move must neither continue to -30 nor snap there later.
    const float cutX = X();

    world.runner.Step();
    EXPECT_FALSE(world.player.InStartMove());
    for (int frame = 0; frame < 30; ++frame) {
        const float yBefore = Y();
        world.runner.Step();
        // The frame motion alone moves the submarine: no held height, no jump.
        EXPECT_NEAR(Y() - yBefore, world.player.Speed() * world.runner.DeltaSec(), 1e-4f);
    }
    // About half a second of diving from rest falls close to 6 units, so the 5 unit mark leaves
    // some margin.
    EXPECT_LT(Y(), 9.0f - 5.0f); // it has been diving since the controls came on
    EXPECT_EQ(X(), cutX);
    EXPECT_TRUE(world.player.subEnabled);
}

TEST_F(PlayerManagerTest, ResetStatusClearsTheRunAndStopsTheSubmarineSequences) {
    PlayerManager& p = world.player;
    p.ResetStatus(true);
    world.runner.RunFrames(10);
    // The flags hold the opposite of their reset values here, so a field that the reset leaves out
    // fails below.
    p.crashed = p.paused = p.hasRevive = p.inRevive = p.shieldActive = p.inExtraSpeed = true;
    p.shopReviveUsed = p.powerUpUsed = p.firstObstacleGenerated = true;
    p.canSink = false;
    p.shield->SetLocalScale(Vec3{3.0f, 1.0f, 3.0f});
    world.hull->texture = "submarine_wrecked";
    world.sub.SetLocalRotation(-20.0f);
    // A height of -31 is below the cruising limit of -26, so the reset also has to work from
    // outside the normal range.
    world.sub.SetPosition(Vec3{-30.0f, -31.0f, 2.0f}, Motion::Teleport);

    // The argument false parks the submarine at its start; true would also begin the start move.
    p.ResetStatus(false);
    EXPECT_FALSE(p.InStartMove());
    EXPECT_FALSE(p.crashed || p.paused || p.hasRevive || p.inRevive || p.shieldActive || p.inExtraSpeed);
    EXPECT_FALSE(p.shopReviveUsed || p.powerUpUsed || p.firstObstacleGenerated || p.MovingUpward());
    EXPECT_TRUE(p.canSink);
    EXPECT_EQ(p.shield->LocalScale(), (Vec3{0.01f, 1.0f, 0.01f}));
    EXPECT_FALSE(p.speedParticle->ActiveSelf());
    EXPECT_FALSE(p.speedTrail->ActiveSelf());
    EXPECT_EQ(world.hull->texture, "submarine");
    EXPECT_EQ(world.sub.WorldRotation(), 0.0f);
    EXPECT_EQ(world.sub.Position(), (Vec3{-37.0f, 9.0f, 2.0f}));
    EXPECT_EQ(world.sub.LastTeleport(), world.scene.GetTime().FrameCount());
    EXPECT_FALSE(world.bubbles->IsPlaying());

    world.runner.RunFrames(90); // parked: no move, controls stay off
    EXPECT_EQ(world.sub.Position(), (Vec3{-37.0f, 9.0f, 2.0f}));
    EXPECT_FALSE(p.subEnabled);
}

TEST_F(PlayerManagerTest, SetPositionsMovesTheStartAndTheCruise) {
    world.player.SetPositions(-44.0f, -35.0f);
    world.player.ResetStatus(true);
    // The new distance is 9 units, so the first pass inside the call puts x at about -44 + 9 / 60
    // = -43.85.
    EXPECT_LT(X(), -43.8f);
    ASSERT_TRUE(world.runner.RunUntil([&] { return world.player.subEnabled; }, 70));
    EXPECT_EQ(X(), -35.0f);
}

TEST(PlayerManagerSingletonTest, SecondPlayerManagerWarnsOnceAndTheFirstStays) {
    SubmarineScene world;
    PlayerManager& second = world.scene.CreateObject("Submarine2").AddComponent<PlayerManager>();
    world.runner.RunFrames(3);
    // Instance keeps pointing at the first manager, while Instances counts both.
    EXPECT_EQ(PlayerManager::Instance(), &world.player);
    EXPECT_EQ(world.scene.GetLog().CountOf(LogLevel::Info,
                                           "Warning: There are more than one Player Manager at the level"),
              1u);
    EXPECT_EQ(PlayerManager::Instances(), 2);
    (void)second;
}

} // namespace
} // namespace dw
