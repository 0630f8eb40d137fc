/*
 * Puts coins, hazards, pickups and torpedoes against the submarine and checks what one contact
 * does to the player, the touched object, the mission counters and the frame's events. A typical
 * test sets up mission slots and pickups, calls StartRun, fixes the height with RestAt, places an
 * object with OnHull and steps one frame, in which the contact is met. Event checks see just the
 * current frame, so they follow the step directly. Tests that loop over cases build a new
 * ContactScene for each, because a wreck or a used effect would carry over.
 */
#include "run/contact_scene.h"

#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

class ContactTest : public ::testing::Test {
  protected:
    PlayerManager& Player() { return run.player; }
    float Y() const { return run.parts.sub.Position().y; }

    // Built anew for each test. The table tests leave it alone and use their own world.
    ContactScene run;
};

TEST_F(ContactTest, ACoinCountsOnceAlsoWhileTheWreckSinks) {
    for (const bool sinking : {false, true}) {
        SCOPED_TRACE(sinking ? "sinking" : "cruising");
        ContactScene world;
        world.StartRun();
        world.RestAt(5.0f);
        // The mine wrecks the submarine one frame before the coin appears, so the coin is met by a
        // hull that is already sinking.
        if (sinking) {
            world.OnHull("Mine");
            world.runner.Step();
            ASSERT_TRUE(world.player.sinking);
        }
        SceneObject& coin = world.OnHull("Coin");
        world.runner.RunFrames(3); // the wreck sinks away from the coin, the cruising hull stays on it
        // Three frames on the same coin still count one, as the collected coin's collider is
        // switched off, which Hidden checks too.
        EXPECT_EQ(world.levelManager.Coins(), 1);
        EXPECT_TRUE(ContactScene::Hidden(coin));
        EXPECT_TRUE(coin.Child("CoinParticle")->GetComponent<ParticleEmitter>()->IsPlaying());
    }
}

struct HazardCase {
    const char* name;
    std::size_t missionSlot; // 0 mines, 1 lasers
};

TEST_F(ContactTest, EachHazardWrecksAnUnprotectedSubmarineAndCountsForItsMission) {
    // Chains count with the mines in slot 0, and a beam counts with the lasers in slot 1.
    const HazardCase cases[] = {{"Mine", 0}, {"Chain", 0}, {"MineChain", 0}, {"Laser", 1}, {"LaserBeam", 1}};
    for (const HazardCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContactScene world;
        world.CountHazardMissions();
        world.StartRun();
        world.RestAt(5.0f);
        SceneObject& hazard = world.OnHull(c.name);
        world.runner.Step();

        EXPECT_TRUE(world.player.Crashed());
        EXPECT_TRUE(world.player.sinking);
        EXPECT_FALSE(world.player.subEnabled);
        EXPECT_EQ(world.parts.hull.texture, "submarine_wrecked");
        EXPECT_FALSE(world.parts.bubbles.IsPlaying());
        EXPECT_TRUE(ContactScene::Hidden(hazard));
        EXPECT_TRUE(ContactScene::Exploding(hazard));
        EXPECT_TRUE(HasEvent(world.scene, "crash"));
        EXPECT_EQ(world.Counted(c.missionSlot), 1);
        // Picks the other of slots 0 and 1: for a laser, 1 - 1 = 0, the mines. Slot 2 counts
        // torpedoes and stays untouched by all five hazards.
        EXPECT_EQ(world.Counted(1 - c.missionSlot), 0);
        EXPECT_EQ(world.Counted(2), 0);
    }
}

struct ProtectionCase {
    const char* name;
    bool shield;
    bool extraSpeed;
    // Separate from shield, because extra speed takes the hit first and leaves a raised shield
    // whole.
    bool shieldBreaks;
};

TEST_F(ContactTest, NoHazardWrecksTheSubmarineUnderAShieldOrExtraSpeed) {
    const ProtectionCase cases[] = {
        {"shield", true, false, true},
        {"extra speed", false, true, false},
        {"extra speed and shield: the shield stays", true, true, false},
    };
    for (const ProtectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContactScene world;
        world.CountHazardMissions();
        world.StartRun();
        if (c.extraSpeed) {
            world.player.ExtraSpeed();
        }
        if (c.shield) {
            world.player.RaiseShield();
        }
        // Runs one frame with the effects already on and switches the controls off and on again;
        // the protection has to last through that.
        world.RestAt(5.0f);
        SceneObject& hazard = world.OnHull("Mine");
        world.runner.Step();

        EXPECT_FALSE(world.player.Crashed());
        EXPECT_TRUE(world.player.subEnabled);
        EXPECT_TRUE(ContactScene::Hidden(hazard));
        EXPECT_TRUE(ContactScene::Exploding(hazard));
        // A hazard that does no harm still counts for its mission.
        EXPECT_EQ(world.Counted(0), 1);
        EXPECT_EQ(HasEvent(world.scene, "shieldHit"), c.shieldBreaks);
        // 30 frames are 0.5 s, longer than the 0.4 s a shield takes to break. Before that
        // shieldActive is still true even for a shield that has been hit.
        world.runner.RunFrames(30);
        EXPECT_EQ(world.player.shieldActive, c.shield && !c.shieldBreaks);
    }
}

TEST_F(ContactTest, ABreakingShieldStillProtectsForPointFourSecondsAndEachHitBreaksItAgain) {
    run.StartRun();
    Player().RaiseShield();
    run.RestAt(5.0f);
    run.OnHull("Mine");
    run.runner.Step();
    run.runner.RunFrames(17); // 0.3 s into the break
    // The hit frame and the 17 after it make 18 frames, 18 / 60 = 0.3 s, so the shield is breaking
    // but still counts as active.
    ASSERT_TRUE(Player().shieldActive);
    run.OnHull("Laser");
    run.runner.Step();
    EXPECT_TRUE(HasEvent(run.scene, "shieldHit"));
    EXPECT_FALSE(Player().Crashed());

    // Another 0.5 s outlasts the 0.4 s break even when it is counted from the second hit.
    run.runner.RunFrames(30);
    EXPECT_FALSE(Player().shieldActive);
    run.OnHull("Mine");
    run.runner.Step();
    EXPECT_TRUE(Player().Crashed()); // the broken shield protects no more
}

TEST_F(ContactTest, AHazardTouchedWhileSinkingExplodesCountsAndChangesNothing) {
    run.CountHazardMissions();
    run.StartRun();
    run.RestAt(5.0f);
    run.OnHull("Mine");
    run.runner.Step();
    // The speed just after the crash, the base for measuring how much the fall changes it per
    // frame.
    const float speed = Player().Speed();
    run.runner.RunFrames(5);
    const float speedAfterFive = Player().Speed();
    SceneObject& laser = run.OnHull("Laser");
    run.runner.Step();
    EXPECT_TRUE(ContactScene::Exploding(laser));
    EXPECT_EQ(run.Counted(1), 1);
    EXPECT_TRUE(Player().sinking);
    // Five frames give the average change per frame, and the laser's frame must add exactly one
    // more. For example, a speed going from 1.0 to 2.0 in five frames must be 2.2 after the sixth.
    // A contact that restarted or disturbed the fall would break this.
    EXPECT_NEAR(Player().Speed(), speedAfterFive + (speedAfterFive - speed) / 5.0f, 1e-3f); // same fall
}

TEST_F(ContactTest, TheFirstGroupTriggerBringsOneGroupPerRun) {
    SceneObject& group = run.scene.CreateObject("Group", "Obstacles");
    run.level->obstacles.push_back(&group);
    // A second group is needed to notice a second generation: a used group leaves the list, so two
    // generations would empty it, while one leaves a single entry.
    SceneObject& group2 = run.scene.CreateObject("Group2", "Obstacles");
    run.level->obstacles.push_back(&group2);
    run.StartRun();
    for (int contact = 0; contact < 2; ++contact) {
        // Tagged like a hazard, yet the name decides: this object brings a group and does not
        // wreck the submarine.
        run.OnHull("ObstacleGenTriggerer");
        run.runner.Step();
    }
    EXPECT_EQ(run.scene.GetLog().CountOf(LogLevel::Info, "Obstacle generated."), 1u);
    EXPECT_EQ(run.level->obstacles.size(), 1u);
    EXPECT_FALSE(Player().Crashed());
}

TEST_F(ContactTest, OtherTagsAndNamesAreIgnored) {
    run.StartRun();
    // A known name under the wrong tag, then two names without a contact effect under the right
    // tag. Both tag and name have to match before anything happens.
    run.OnHull("Mine", "Untagged");
    run.OnHull("SpawnTriggerer");
    run.OnHull("Rock");
    run.runner.Step();
    EXPECT_FALSE(Player().Crashed());
    EXPECT_EQ(run.levelManager.Coins(), 0);
}

TEST_F(ContactTest, AWreckAtRestFromZeroSettlesAtMinusThirtyOneWithSmokeBelowMinusTwentyEightAndAHalf) {
    run.StartRun();
    run.RestAt(0.0f);
    run.OnHull("Mine");
    bool smokeSeen = false;
    int frames = 0;
    // The limit of 600 frames, 10 s, ends the loop for a wreck that does not settle; the ASSERT
    // below then reports it.
    while (!HasEvent(run.scene, "settle") && frames < 600) {
        const float yBefore = Y();
        run.runner.Step();
        ++frames;
        if (run.parts.smoke.IsEmitting()) {
            EXPECT_LT(yBefore, -28.5f); // switched on from the height of the frame's start
            smokeSeen = true;
        } else if (Player().sinking) {
            // With the branch above this pins the switch from both sides: smoke must not start
            // above -28.5, nor be missing once a frame begins below it.
            EXPECT_GE(yBefore, -28.5f);
        }
    }
    ASSERT_TRUE(HasEvent(run.scene, "settle"));
    EXPECT_TRUE(smokeSeen);
    EXPECT_NEAR(Y(), -31.0f, 0.1f);
    EXPECT_GT(Y(), -31.0f); // eased down without passing the floor
    // One more second shows that the wreck stays at rest and does not go on sinking.
    run.runner.RunFrames(60);
    EXPECT_NEAR(Y(), -31.0f, 0.1f);
    EXPECT_TRUE(Player().Crashed());
    // Settling ends the sinking, while the crash itself remains.
    EXPECT_FALSE(Player().sinking);
}

TEST_F(ContactTest, AfterSettlingTheLevelSlowsFromHalfASecondStopsAtThreeAndTheSmokeEndsAtThreeAndAQuarter) {
    run.StartRun();
    run.RestAt(0.0f);
    run.OnHull("Mine");
    ASSERT_GE(run.SecondsUntil("settle", 600), 0.0);
    const float speedAtSettle = run.level->scrollSpeed;

    // Together with the 3 frames below this brackets the half second: 29 / 60 = 0.48 s lies before
    // it and 32 / 60 = 0.53 s after it. The comparison allows a scroll speed that has risen since
    // settling.
    run.runner.RunFrames(29);                         // 0.48 s
    EXPECT_GE(run.level->scrollSpeed, speedAtSettle); // still at full speed
    EXPECT_TRUE(run.parts.smoke.IsEmitting());
    run.runner.RunFrames(3); // 0.53 s
    EXPECT_LT(run.level->scrollSpeed, speedAtSettle);

    // Measured from 0.53 s after settling, so a stop at 3 s comes about 2.47 s later, within the
    // tolerance around 2.5.
    EXPECT_NEAR(run.SecondsUntil("levelStopped", 300), 2.5, 0.05);
    EXPECT_EQ(run.level->scrollSpeed, 0.0f);
    // Counted from the stop at about 3 s: 13 frames end before 3.25 s and 3 more end after it.
    run.runner.RunFrames(13); // 3.22 s
    EXPECT_TRUE(run.parts.smoke.IsEmitting());
    run.runner.RunFrames(3); // 3.27 s
    EXPECT_FALSE(run.parts.smoke.IsEmitting());
}

TEST_F(ContactTest, ACrashDuringTheStartMoveKeepsTheControlsOffAndTheWreckSinks) {
    // StartRun cannot be used here, since it runs on until the start move is over and the controls
    // are on.
    run.runner.RunFrames(2);
    run.levelManager.StartLevel();
    run.runner.RunFrames(10);
    ASSERT_TRUE(Player().InStartMove());
    run.OnHull("Mine");
    run.runner.Step();
    EXPECT_TRUE(Player().sinking);
    EXPECT_FALSE(Player().InStartMove());
    EXPECT_GE(run.SecondsUntil("settle", 600), 0.0);
    // Checked after settling, because the end of a start move would normally switch the controls
    // on; the crash must have cancelled that for good.
    EXPECT_FALSE(Player().subEnabled);
}

struct BothCollidersCase {
    const char* name;
    const char* tag;
    const char* event;
    // Refers to the slot set chosen by tag: Extra Speed, Shield, Sonic Wave for pickups, but
    // mines, lasers, torpedoes for obstacles. Slot 0 therefore means Extra Speed in one row and
    // mines in another.
    std::size_t missionSlot;
};

TEST_F(ContactTest, AnObjectOnTheHullAndTheShieldAtOnceIsOneContact) {
    const BothCollidersCase cases[] = {
        {"ExtraSpeed", "PowerUps", "pickupCollected", 0},
        {"SonicWave", "PowerUps", "pickupCollected", 2},
        {"Mine", "Obstacles", "hazard", 0},
    };
    for (const BothCollidersCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContactScene world;
        const bool pickup = std::string(c.tag) == "PowerUps";
        if (pickup) {
            world.CountPickupMissions();
        } else {
            world.CountHazardMissions();
        }
        // Made for every case because pickups have to exist before the scene starts. In the mine
        // case it stays idle and plays no part.
        PowerUp& powerUp = world.Pickup(c.name);
        world.StartRun();
        // Brings the shield into play and gives it a frame, so the object meets the hull and the
        // shield at the same time.
        world.player.RaiseShield();
        world.parts.ShowShield();
        world.runner.Step();
        if (pickup) {
            world.PickupOnHull(powerUp); // it stays live at its rest place after the first contact
        } else {
            world.OnHull(c.name, c.tag);
        }
        // Five frames, so that a second contact arriving a frame or more late would be counted as
        // well.
        EXPECT_EQ(world.Count(5, c.event), 1);
        EXPECT_EQ(world.Counted(c.missionSlot), 1);
    }
}

TEST_F(ContactTest, NoMineSlipsPastTheSubmarineAtFactorThreeAndTwentyFramesPerSecond) {
    // Different starts make the 15-unit steps land differently: from 60 the mine passes through 15
    // and 0, from 67.5 it jumps from 7.5 to -7.5, from 71.3 from 11.3 to -3.7. Testing just the
    // end position of each frame could miss some of these.
    for (const float startX : {60.0f, 67.5f, 71.3f}) {
        SCOPED_TRACE(startX);
        ContactScene world;
        world.StartRun();
        world.runner.SetDeltaSec(1.0f / 20.0f);
        world.player.ExtraSpeed();
        world.player.DisableControls(); // held at its height; contacts go on
        // Lets the extra speed reach the scroll speed before it is checked.
        world.runner.Step();
        ASSERT_EQ(world.level->scrollSpeed, 3.0f); // 15 units a frame, more than hull and mine together

        SceneObject& group = world.scene.CreateObject("Group", "Obstacles");
        group.SetPosition(Vec3{startX, world.parts.sub.Position().y, 2.0f}, Motion::Teleport);
        SceneObject& mine = world.Element("Mine", {0.0f, 0.0f});
        // The group is what the level scrolls, and the mine rides along as its child. The local
        // position is reset afterwards so that the mine sits exactly at the group's start.
        mine.SetParent(&group);
        mine.SetLocalPosition(Vec3{}, Motion::Teleport);
        world.level->activeElements.push_back(&group);

        // 12 frames of 15 units cover 180, enough to carry even the start at 71.3 beyond -60.
        EXPECT_EQ(world.Count(12, "hazard"), 1);
        EXPECT_TRUE(ContactScene::Exploding(mine));
        EXPECT_LT(group.Position().x, -60.0f); // it has gone past
    }
}

struct PickupCase {
    const char* name;
    // A pointer to member lets one check below read a different flag for each row.
    bool PlayerManager::*flag; // the effect's flag; nullptr: the wave object's activity
};

TEST_F(ContactTest, EachPickupCountsForTheMissionsAndTakesEffectOnlyWithTheControlsOn) {
    const PickupCase cases[] = {{"ExtraSpeed", &PlayerManager::inExtraSpeed},
                                {"Shield", &PlayerManager::shieldActive},
                                {"Revive", &PlayerManager::hasRevive},
                                {"SonicWave", nullptr}};
    for (const PickupCase& c : cases) {
        for (const bool controlsOn : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (controlsOn ? ", controls on" : ", controls off"));
            ContactScene world;
            world.CountAnyPickupMissions();
            PowerUp& pickup = world.Pickup(c.name);
            world.StartRun();
            if (!controlsOn) {
                // Pausing is the way to switch the controls off here; contacts go on being met.
                world.Pause();
            }
            world.PickupOnHull(pickup);
            world.runner.Step();
            EXPECT_TRUE(world.Emitted("pickupCollected", c.name));
            // Back in its pool at its rest place, whether or not it took effect.
            EXPECT_EQ(pickup.Object().Position(), ContactScene::kRest);
            EXPECT_FALSE(pickup.canMove);
            EXPECT_TRUE(world.level->powerUpMain->activated.empty());
            EXPECT_EQ(world.Counted(0), 1);
            EXPECT_EQ(world.Counted(1), std::string(c.name) == "Revive" ? 1 : 0);
            // Sonic Wave has no flag in the table, so its active wave object stands for the
            // effect.
            const bool effect =
                c.flag != nullptr ? world.player.*c.flag : world.parts.waveObject.ActiveSelf();
            EXPECT_EQ(effect, controlsOn);
            // A Revive is kept for later and does not count as a power-up used.
            EXPECT_EQ(world.player.PowerUpUsed(), controlsOn && std::string(c.name) != "Revive");
        }
    }
}

TEST_F(ContactTest, ACollectedReviveShowsItsMarkerAndStopsFurtherRevivePickups) {
    PowerUp& revive = run.Pickup("Revive");
    run.StartRun();
    run.PickupOnHull(revive);
    run.runner.Step();
    EXPECT_TRUE(Player().HasRevive());
    EXPECT_TRUE(run.gui->mainGUIElements[1]->ActiveSelf());
    // While a revive is held, the level must not offer another.
    EXPECT_FALSE(run.level->powerUpMain->canGenerateRevive);
}

struct TorpedoCase {
    const char* name;
    bool shield;
    bool extraSpeed;
    bool sinking;
    // Whether the torpedo itself causes a crash. It is false for the sinking case, where the mine
    // has already done so.
    bool crashes;
};

TEST_F(ContactTest, ATouchedTorpedoAlwaysExplodesWhereItIsAndReturnsToItsPool) {
    const TorpedoCase cases[] = {
        {"unprotected", false, false, false, true},
        {"shield", true, false, false, false},
        {"extra speed", false, true, false, false},
        {"sinking", false, false, true, false},
    };
    for (const TorpedoCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContactScene world;
        world.CountHazardMissions();
        world.StartRun();
        if (c.shield) {
            world.player.RaiseShield();
        }
        if (c.extraSpeed) {
            world.player.ExtraSpeed();
        }
        world.RestAt(5.0f);
        if (c.sinking) {
            world.OnHull("Mine");
            world.runner.Step();
        }
        // Read after the mine's frame, because a sinking hull has moved from the height RestAt
        // gave it.
        const Vec3 sub = world.parts.sub.Position();
        // 60 units/s is 1 unit a frame, so the 6 units to the submarine's centre are covered well
        // within the 12 frames counted below.
        Torpedo& torpedo = world.FlyTorpedo({sub.x + 6.0f, sub.y}, 60.0f);
        EXPECT_EQ(world.Count(12, "crash"), c.crashes ? 1 : 0);
        EXPECT_TRUE(world.ExplodedAndIdle(torpedo));
        EXPECT_EQ(world.Counted(2), 1);
        // The sinking submarine counts as crashed from the mine, though no new crash event came.
        EXPECT_EQ(world.player.Crashed(), c.crashes || c.sinking);
    }
}

TEST_F(ContactTest, NoTorpedoSlipsPastTheSubmarineAtFactorThreeAndTwentyFramesPerSecond) {
    // A torpedo of 60 units/s at the start speed flies at 7.5 times that at factor 3: 22.5 units a frame.
    for (const float startX : {60.0f, 66.0f, 71.3f}) {
        SCOPED_TRACE(startX);
        ContactScene world;
        world.StartRun();
        world.runner.SetDeltaSec(1.0f / 20.0f);
        world.player.ExtraSpeed();
        world.player.DisableControls();
        world.runner.Step();
        // FlyTorpedo uses the speed as given, so the multiplier is applied here: 60 * 7.5 = 450,
        // and 450 / 20 = 22.5 units a frame. It is read after the step above, once the extra speed
        // is in force.
        const float speed = 60.0f * world.level->SpeedMultiplier();
        ASSERT_NEAR(speed, 450.0f, 1e-3f);
        Torpedo& torpedo = world.FlyTorpedo({startX, world.parts.sub.Position().y}, speed);
        EXPECT_EQ(world.Count(10, "hazard"), 1);
        EXPECT_TRUE(world.ExplodedAndIdle(torpedo));
    }
}

} // namespace
} // namespace dw
