/*
 * Runs the level scroller in a prepared scene and checks its speed ramp, generation waits,
 * pausing, slowing to a stop, restarting and clearing. Each frame the ramp derives the speed from
 * the distance so far, and that speed then drives the layers, the sand and the distance itself.
 * Pieces leave their pools for the list of active elements while they scroll and go back to a
 * parked place afterwards. Most checks count frames of exactly 1/64 s, and they rely on StartRun
 * coming after a first step that has started the scene.
 */
#include "level/level_scene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace dw {
namespace {

constexpr float kDt = 1.0f / 64.0f; // exact in binary, so frame counts of waits are exact

LevelSceneConfig Exact() {
    LevelSceneConfig config;
    config.dtSec = kDt;
    return config;
}

// Makes a bare object scroll like a level piece: being in the list of active elements is enough,
// and the tag picks its rate. It stands at x 50 with uneven y and z, so tests can measure the
// distance moved and see that the other axes stay put.
SceneObject& MakeProbe(LevelScene& s, const char* tag) {
    SceneObject& probe = s.scene.CreateObject(std::string("Probe") + tag, tag);
    probe.SetPosition(Vec3{50.0f, 2.0f, 3.0f}, Motion::Teleport);
    s.level->activeElements.push_back(&probe);
    return probe;
}

TEST(LevelGeneratorTest, SpeedRampSetsFactorRatesAndDistancePerTag) {
    struct RampCase {
        float distance;
        float factor;
    };
    // These points lie on 0.4 + 0.3 * distance / 1500: at 750 m that is 0.4 + 0.15 = 0.55, at 4500
    // m 0.4 + 0.9 = 1.3.
    const RampCase kCases[] = {
        {0.0f, 0.4f}, {750.0f, 0.55f}, {1500.0f, 0.7f}, {3000.0f, 1.0f}, {4500.0f, 1.3f}};
    struct TagRate {
        const char* tag;
        float unitsPerFactor; // world units per second at factor 1
    };
    // A member of the active list with a tag that has no rate stands still, which the last entry
    // checks.
    const TagRate kTags[] = {{"SecondLayer", 12.5f}, {"ThirdLayer", 37.5f}, {"FourthLayer", 100.0f},
                             {"Obstacles", 100.0f},  {"Particle", 100.0f},  {"Untagged", 0.0f}};
    for (const RampCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        LevelScene s(Exact());
        s.Step();
        s.StartRun();
        std::vector<SceneObject*> probes;
        for (const TagRate& t : kTags) {
            probes.push_back(&MakeProbe(s, t.tag));
        }
        // Set between two frames, so the next step has to work out the factor from this distance
        // before it moves anything.
        s.level->distance = c.distance;
        const float sandBefore = s.sand->textureOffset.x;
        s.Step();
        EXPECT_NEAR(s.level->scrollSpeed, c.factor, 1e-5f);
        EXPECT_NEAR(s.level->SpeedMultiplier(), c.factor / 0.4f, 1e-4f);
        // The gain uses the new factor, not the one of the frame before: at 4500 m it is 1.3 * 25
        // / 64 = 0.508 m, where the starting factor would give 0.156 m.
        EXPECT_NEAR(s.level->distance - c.distance, c.factor * 25.0f * kDt, 1e-3f);
        EXPECT_NEAR(s.sand->textureOffset.x - sandBefore, c.factor * kDt, 1e-6f);
        EXPECT_EQ(s.sand->textureOffset.y, 0.0f);
        for (std::size_t i = 0; i < probes.size(); ++i) {
            SCOPED_TRACE(kTags[i].tag);
            EXPECT_NEAR(50.0f - probes[i]->Position().x, c.factor * kTags[i].unitsPerFactor * kDt, 1e-4f);
            EXPECT_EQ(probes[i]->Position().y, 2.0f);
            EXPECT_EQ(probes[i]->Position().z, 3.0f);
        }
    }
}

TEST(LevelGeneratorTest, StartOfRunMovesFortyUnitsAndTenMetresPerSecond) {
    LevelScene s(Exact());
    s.Step();
    SceneObject& probe = MakeProbe(s, "FourthLayer");
    s.StartRun();
    s.Run(64);
    // The ramp has barely begun after 10 m: 0.4 + 0.3 * 10 / 1500.
    EXPECT_NEAR(s.level->distance, 10.0f, 0.05f);
    // At factor 0.4 the near layer covers 0.4 * 100 = 40 units in the 64 frames of one second; the
    // tolerance takes in the slight rise of the ramp.
    EXPECT_NEAR(50.0f - probe.Position().x, 40.0f, 0.2f);
    EXPECT_EQ(s.CountEvents("levelStart"), 1);
}

TEST(LevelGeneratorTest, HaltedLevelNeitherScrollsNorCountsNorGenerates) {
    LevelScene s(Exact());
    s.Step();
    SceneObject& probe = MakeProbe(s, "FourthLayer");
    // More than three seconds without StartRun, long enough for a near piece to come if the level
    // were running.
    s.Run(200);
    EXPECT_FALSE(s.level->canGenerate);
    EXPECT_TRUE(s.level->paused);
    EXPECT_EQ(probe.Position().x, 50.0f);
    EXPECT_EQ(s.level->distance, 0.0f);
    EXPECT_EQ(s.hangar->Position().x, 39.0f);
    EXPECT_FALSE(s.level->IsSequenceRunning("GeneratePowerUp"));
    EXPECT_FALSE(s.level->IsSequenceRunning("GenerateTorpedo"));
}

TEST(LevelGeneratorTest, SceneStartShowsOneFarAndOneMiddlePieceAtZero) {
    LevelScene s(Exact());
    s.Step();
    ASSERT_EQ(s.level->activeElements.size(), 2u);
    EXPECT_EQ(s.level->activeElements[0]->Tag(), "SecondLayer");
    EXPECT_EQ(s.level->activeElements[1]->Tag(), "ThirdLayer");
    for (SceneObject* piece : s.level->activeElements) {
        EXPECT_TRUE(piece->ActiveSelf());
        EXPECT_EQ(piece->LocalPosition().x, 0.0f);
    }
    // A piece on show is taken out of its pool, so one is left in each; the pool sizes in the
    // restart test count on the same exchange.
    EXPECT_EQ(s.level->secondLayer.size(), 1u);
    EXPECT_EQ(s.level->thirdLayer.size(), 1u);
}

TEST(LevelGeneratorTest, SecondGeneratorWarnsAndKeepsTheFirstAsInstance) {
    LevelScene s(Exact());
    LevelGenerator& second = s.scene.CreateObject("Level2").AddComponent<LevelGenerator>();
    s.Step();
    EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Info,
                                          "Warning: There are more than one Level Generator at the level"));
    EXPECT_EQ(LevelGenerator::Instance(), s.level);
    EXPECT_NE(LevelGenerator::Instance(), &second);
}

TEST(LevelGeneratorTest, StartToGenerateBringsFirstNearPieceOnceMoreThanItsWaitIsCounted) {
    LevelScene s(Exact());
    s.Step();
    s.StartRun(); // counts its own frame: 1/64 s
    // 80 frames count exactly 1.25 s, which is not yet more than the wait.
    s.Run(80);
    EXPECT_EQ(s.ActiveOfTag("FourthLayer"), 0);
    // The call and the 80 frames make 81 counted frames, 1.265625 s, which is more than 1.25 s;
    // the piece appears when the wait is looked at again in the next frame.
    s.Step();
    ASSERT_EQ(s.ActiveOfTag("FourthLayer"), 1);
    const SceneObject* piece = s.level->activeElements.back();
    EXPECT_TRUE(piece->ActiveSelf());
    EXPECT_EQ(piece->LocalPosition().x, LevelGenerator::kParkFourthLayer);
    EXPECT_EQ(s.CountEvents("spawn", "FourthLayer"), 1);
}

TEST(LevelGeneratorTest, PauseStopsScrollingCountingAndWaitsAndResumeGoesOn) {
    LevelScene s(Exact());
    s.Step();
    SceneObject& probe = MakeProbe(s, "Particle");
    s.StartRun();
    s.Run(10); // 11 frames counted
    // Stops the scroller and passes the message on to the torpedoes and pickups, whose recorders
    // each note it once.
    s.level->Pause();
    EXPECT_EQ(s.torpedoRecorder->Count("Pause"), 1);
    EXPECT_EQ(s.pickupRecorder->Count("Pause"), 1);
    const float x = probe.Position().x;
    const float hangarX = s.hangar->Position().x;
    const float distance = s.level->distance;
    const Vec2 sand = s.sand->textureOffset;
    s.Run(200);
    EXPECT_EQ(probe.Position().x, x);
    EXPECT_EQ(s.hangar->Position().x, hangarX);
    EXPECT_EQ(s.level->distance, distance);
    EXPECT_EQ(s.sand->textureOffset, sand);
    EXPECT_EQ(s.ActiveOfTag("FourthLayer"), 0);
    // The wait is held, not ended: it lives on the starter component and goes on from the 11
    // frames it has counted.
    EXPECT_TRUE(s.starter->IsSequenceRunning("StartToGenerate"));

    s.level->Resume();
    EXPECT_EQ(s.torpedoRecorder->Count("Resume"), 1);
    EXPECT_EQ(s.pickupRecorder->Count("Resume"), 1);
    // 81 counted frames in all before the near piece: 70 more, then it comes in the next.
    s.Run(70);
    EXPECT_EQ(s.ActiveOfTag("FourthLayer"), 0);
    EXPECT_LT(probe.Position().x, x);
    s.Step();
    EXPECT_EQ(s.ActiveOfTag("FourthLayer"), 1);
    EXPECT_EQ(s.CountEvents("levelStart"), 1);
}

TEST(LevelGeneratorTest, StopScrollingBringsSpeedToZeroInItsTimeWhileDistanceGrows) {
    LevelScene s(Exact());
    s.Step();
    s.StartRun();
    s.Run(64);
    // Kept because ContinueScrolling has to bring back the very speed at which the slow-down
    // began.
    const float crashSpeed = s.level->scrollSpeed;
    s.level->StartSequence("StopScrolling", 2.5f);
    EXPECT_TRUE(s.level->IsSequenceRunning("StopScrolling"));
    int frames = 0;
    float lastSpeed = crashSpeed;
    float lastDistance = s.level->distance;
    // The limit of 400 frames ends the loop if the level never pauses, so the frame count below
    // fails instead of the test hanging.
    while (!s.level->paused && frames < 400) {
        s.Step();
        ++frames;
        // The frame that pauses is left out, since a speed already at 0 can no longer fall nor add
        // distance.
        if (!s.level->paused) {
            EXPECT_LT(s.level->scrollSpeed, lastSpeed);
            EXPECT_GT(s.level->distance, lastDistance);
        }
        lastSpeed = s.level->scrollSpeed;
        lastDistance = s.level->distance;
    }
    // 2.5 s at 64 frames a second, the first step of the slow-down counting in the call.
    EXPECT_GE(frames, 159);
    EXPECT_LE(frames, 160);
    EXPECT_EQ(s.level->scrollSpeed, 0.0f);
    EXPECT_FALSE(s.level->canGenerate);
    EXPECT_EQ(s.CountEvents("levelStopped"), 1);

    // Less than the 1 s after which the prompt or the end screen would come up.
    const float stopped = s.level->distance;
    s.Run(30);
    EXPECT_EQ(s.level->distance, stopped);

    s.level->ContinueScrolling();
    // Compared before the next step, because after it the ramp sets the speed from the distance
    // again.
    EXPECT_EQ(s.level->scrollSpeed, crashSpeed);
    EXPECT_TRUE(s.level->canGenerate);
    EXPECT_FALSE(s.level->paused);
    s.Step();
    // The ramp owns the speed again.
    EXPECT_NEAR(s.level->scrollSpeed, 0.4f + 0.3f * stopped / 1500.0f, 1e-4f);
}

TEST(LevelGeneratorTest, StopScrollingReportsWholeMetresAtTheStop) {
    // Times so short (or not positive) that the speed is 0 after the first step.
    for (float time : {0.001f, 0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        LevelScene s(Exact());
        s.Step();
        s.StartRun();
        // A fraction close to the next whole number shows that the reported metres are cut off and
        // not rounded: 1234.9 is reported as 1234.
        s.level->distance = 1234.9f;
        s.level->StartSequence("StopScrolling", time);
        // The first step of the slow-down runs inside the call, so the speed is 0 before a frame
        // has passed and the distance cannot grow any more.
        EXPECT_EQ(s.level->scrollSpeed, 0.0f);
        s.Run(2);
        ASSERT_TRUE(s.level->paused);
        EXPECT_EQ(s.level->distance, 1234.9f);
        ASSERT_EQ(s.CountEvents("levelStopped"), 1);
        EXPECT_EQ(s.events.back().value, 1234.0);
    }
}

TEST(LevelGeneratorTest, ExtraSpeedHoldsTheSpeedAndTheRampResumesAfter) {
    LevelScene s(Exact());
    s.Step();
    s.StartRun();
    s.level->distance = 800.0f;
    s.Step();
    const float saved = s.level->scrollSpeed;
    // From here the ramp leaves the speed alone, so the value written next stays until
    // ExtraSpeedOver.
    s.level->ExtraSpeedEffect();
    s.level->scrollSpeed = 3.0f;
    SceneObject& probe = MakeProbe(s, "FourthLayer");
    s.Run(10);
    EXPECT_EQ(s.level->scrollSpeed, 3.0f);
    // At speed 3 the near layer runs at 300 units a second, which makes 46.875 units in ten
    // frames.
    EXPECT_NEAR(50.0f - probe.Position().x, 300.0f * 10 * kDt, 1e-3f);
    // The multiplier is measured against the starting factor of 0.4: 3 / 0.4 = 7.5.
    EXPECT_NEAR(s.level->SpeedMultiplier(), 7.5f, 1e-5f);
    s.level->scrollSpeed = saved;
    s.level->ExtraSpeedOver();
    // Read before the step, because the ramp uses the distance from before the frame's own gain.
    // The gain of about 0.22 m would shift the speed by some 0.00004, more than the tolerance
    // allows.
    const float distance = s.level->distance;
    s.Step();
    EXPECT_NEAR(s.level->scrollSpeed, 0.4f + 0.3f * distance / 1500.0f, 1e-5f);
}

TEST(LevelGeneratorTest, HangarMovesInTheFrameItIsFoundPastTheEndAndNeverAfter) {
    LevelScene s(Exact());
    s.resolution->hangarEndXPosition = 30.0f;
    s.Step();
    s.StartRun();
    int movesPastEnd = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const float before = s.hangar->Position().x;
        s.Step();
        const float after = s.hangar->Position().x;
        // Looks at the place before the step: at or right of 30 the hangar has to move. The first
        // frame that finds it left of 30 still moves it once, and after that it has to stand
        // still.
        if (before >= 30.0f) {
            EXPECT_LT(after, before);
        } else if (after != before) {
            ++movesPastEnd;
        }
    }
    EXPECT_EQ(movesPastEnd, 1);
    EXPECT_EQ(s.CountEvents("hangarGone"), 1);
    EXPECT_LT(s.hangar->Position().x, 30.0f);

    // Going back to the start place also has to make the hangar scroll again, although its
    // departure was already reported.
    s.level->Restart(true);
    EXPECT_EQ(s.hangar->LocalPosition(), (Vec3{39.0f, 1.0f, 3.0f}));
    s.Step();
    EXPECT_LT(s.hangar->Position().x, 39.0f);
}

TEST(LevelGeneratorTest, RestartResetsTheLevelHaltedOrRunning) {
    for (bool startToScroll : {false, true}) {
        SCOPED_TRACE(startToScroll ? "Restart(true)" : "Restart(false)");
        LevelScene s(Exact());
        // Gives the hangar another home than the default 39, so the restart must use the place
        // that was set.
        s.level->SetHangarPos(41.0f);
        s.Step();
        s.StartRun();
        // Long enough for the near piece of the run start to be out. Together with the obstacle
        // group, the extra speed and the pause below, the restart then has something to undo in
        // each part of the level.
        s.Run(200);
        s.level->GenerateObstacles();
        s.level->ExtraSpeedEffect();
        s.level->scrollSpeed = 3.0f;
        s.Run(10);
        ASSERT_GT(s.level->distance, 0.0f);
        s.level->Pause();
        s.level->Restart(startToScroll);

        EXPECT_EQ(s.level->distance, 0.0f);
        EXPECT_EQ(s.level->SpeedMultiplier(), 1.0f);
        EXPECT_EQ(s.hangar->LocalPosition(), (Vec3{41.0f, 1.0f, 3.0f}));
        EXPECT_TRUE(s.touchToPlay->ActiveSelf());
        EXPECT_EQ(s.torpedoRecorder->Count("ResetThis"), 1);
        EXPECT_EQ(s.pickupRecorder->Count("ResetThis"), 1);
        EXPECT_EQ(s.CountEvents("clear"), 1);
        // Clearing alone would leave the list empty; the restart also puts out one far and one
        // middle piece, as at scene start.
        ASSERT_EQ(s.level->activeElements.size(), 2u);
        EXPECT_EQ(s.level->activeElements[0]->Tag(), "SecondLayer");
        EXPECT_EQ(s.level->activeElements[1]->Tag(), "ThirdLayer");
        for (SceneObject* piece : s.level->activeElements) {
            EXPECT_EQ(piece->LocalPosition().x, 0.0f);
            EXPECT_TRUE(piece->ActiveSelf());
        }
        // The two kinds are parked differently: near pieces are switched off, while obstacle
        // groups stay active and are just moved to their park x.
        for (SceneObject* piece : s.near) {
            EXPECT_FALSE(piece->ActiveSelf());
            EXPECT_EQ(piece->LocalPosition().x, LevelGenerator::kParkFourthLayer);
        }
        for (SceneObject* group : s.groups) {
            EXPECT_TRUE(group->ActiveSelf());
            EXPECT_EQ(group->LocalPosition().x, LevelGenerator::kParkObstacles);
        }
        // Full pools show that each piece came back once; a lost or doubled one would change the
        // size.
        EXPECT_EQ(s.level->fourthLayer.size(), s.near.size());
        EXPECT_EQ(s.level->obstacles.size(), s.groups.size());

        EXPECT_EQ(s.level->canGenerate, startToScroll);
        EXPECT_EQ(s.level->paused, !startToScroll);
        // After a restart that runs on, the generator holds the wait itself, while StartRun put it
        // on the starter component.
        EXPECT_EQ(s.level->IsSequenceRunning("StartToGenerate"), startToScroll);
        // 100 frames are more than the 82 that the first near piece needs, so a restarted level
        // shows one and a halted level none.
        s.Run(100);
        EXPECT_EQ(s.level->distance > 0.0f, startToScroll);
        EXPECT_EQ(s.ActiveOfTag("FourthLayer"), startToScroll ? 1 : 0);
        if (startToScroll) {
            // The ramp owns the speed again after an Extra Speed cut short.
            EXPECT_LT(s.level->scrollSpeed, 0.41f);
        }
    }
}

TEST(LevelGeneratorTest, ResetStopsTheRunStartBegunOnAnotherComponent) {
    // A pause within the first 1.25 s, then a retry or a return home.
    for (bool startToScroll : {true, false}) {
        SCOPED_TRACE(startToScroll ? "retry" : "home");
        LevelScene s(Exact());
        s.Step();
        s.StartRun();
        // 30 frames are under half a second, so the run start is still waiting when the pause
        // comes.
        s.Run(30);
        s.level->Pause();
        s.level->Restart(startToScroll);
        // If this wait lived on beside the restart, a retry would get two near pieces and a return
        // home would get one.
        EXPECT_FALSE(s.starter->IsSequenceRunning("StartToGenerate"));
        s.Run(150);
        EXPECT_EQ(s.CountEvents("spawn", "FourthLayer"), startToScroll ? 1 : 0);
        EXPECT_EQ(s.CountEvents("emptyList"), 0);
    }
}

TEST(LevelGeneratorTest, ClearMapDropsMembersOfOtherTags) {
    LevelScene s(Exact());
    s.Step();
    s.level->GenerateFourthLayer(0);
    // These two tags have no pool to go back to, so clearing just takes them off the list.
    MakeProbe(s, "Untagged");
    MakeProbe(s, "Particle");
    s.level->GenerateObstacles();
    s.level->ClearMap();
    EXPECT_TRUE(s.level->activeElements.empty());
    EXPECT_EQ(s.level->fourthLayer.size(), s.near.size());
    EXPECT_EQ(s.level->obstacles.size(), s.groups.size());
    // The far piece from scene start is among the cleared ones, so this pool is full again too.
    EXPECT_EQ(s.level->secondLayer.size(), s.far.size());
}

TEST(LevelGeneratorTest, ScrollExplosionDriftsForTwoUnpausedSeconds) {
    LevelScene s(Exact());
    s.Step();
    s.StartRun();
    SceneObject& explosion = s.scene.CreateObject("Explosion", "Particle");
    explosion.SetPosition(Vec3{20.0f, 0.0f, 0.0f}, Motion::Teleport);
    ParticleEmitter& emitter = explosion.AddComponent<ParticleEmitter>();
    // The emitter's object joins the active list within this call, before the next frame, and
    // drifts with the level from then on.
    s.level->StartSequence(s.level->ScrollExplosion(&emitter), "ScrollExplosion");
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, &explosion), 1);
    s.Run(100);
    EXPECT_LT(explosion.Position().x, 20.0f);
    s.level->Pause();
    // Two seconds are 128 frames. 100 have run before the pause; if these 300 counted, the
    // explosion would be gone by now.
    s.Run(300);
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, &explosion), 1);
    s.level->Resume();
    // Brings the unpaused frames to 140, past the 128 of the drift, so the emitter has stopped and
    // its object has left the list.
    s.Run(40);
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, &explosion), 0);
    EXPECT_FALSE(emitter.IsPlaying());
}

TEST(LevelGeneratorTest, GenerationWaitsCountOnlyRunningTime) {
    LevelScene s(Exact());
    s.Step();
    s.StartRun();
    int runningFrames = 0;
    int firstPowerUp = -1;
    int firstTorpedo = -1;
    int volley = 0;
    while (runningFrames < 64 * 40) {
        // Half of the frames are paused: they must not count.
        if (runningFrames % 128 == 64) {
            s.level->Pause();
            s.Run(64);
            s.level->Resume();
        }
        // Counted after the pause and before the step, so a rise belongs to the one running frame
        // in between.
        const long powerUps = s.CountEvents("pickupPlaced");
        const long torpedoes = s.CountEvents("indicatorShown");
        s.Step();
        ++runningFrames;
        if (firstPowerUp < 0 && s.CountEvents("pickupPlaced") > powerUps) {
            firstPowerUp = runningFrames;
        }
        if (s.CountEvents("indicatorShown") > torpedoes) {
            if (firstTorpedo < 0) {
                firstTorpedo = runningFrames;
            }
            // Gathers the indicators shown from the first one up to 3 s later, which is taken as
            // one volley. It counts frames in which the number rose, so two shown in the same
            // frame add one.
            if (runningFrames <= firstTorpedo + 64 * 3) {
                ++volley;
            }
        }
    }
    // Measured in running frames: more than 10 s and at most 30 s for the pickup, 15 s and 35 s
    // for the torpedo. A wait that also counted the pauses could end too early for the lower
    // bound.
    EXPECT_GT(firstPowerUp, 10 * 64);
    EXPECT_LE(firstPowerUp, 30 * 64);
    EXPECT_GT(firstTorpedo, 15 * 64);
    EXPECT_LE(firstTorpedo, 35 * 64);
    // Below 1000 m a volley has one or two torpedoes.
    EXPECT_GE(volley, 1);
    EXPECT_LE(volley, 2);
}

TEST(LevelGeneratorTest, JumpsToParkAndResetPositionsAreTeleports) {
    // One way of moving a piece at a stroke, and the object it moves. The lambdas capture nothing,
    // so they convert to plain function pointers and get the scene of their case as an argument.
    struct JumpCase {
        const char* what;
        void (*jump)(LevelScene&);
        SceneObject* (*moved)(LevelScene&);
    };
    const JumpCase kCases[] = {
        {"SleepPiece of a group", [](LevelScene& s) { s.level->SleepPiece(*s.groups[0]); },
         [](LevelScene& s) { return s.groups[0]; }},
        {"ClearMap of a group", [](LevelScene& s) { s.level->ClearMap(); },
         [](LevelScene& s) { return s.groups[0]; }},
        {"Restart of the hangar", [](LevelScene& s) { s.level->Restart(false); },
         [](LevelScene& s) { return s.hangar; }},
        {"placeAtLoc 1", [](LevelScene& s) { s.level->GenerateFourthLayer(1); },
         [](LevelScene& s) { return s.near[0]; }},
    };
    for (const JumpCase& c : kCases) {
        SCOPED_TRACE(c.what);
        LevelScene s(Exact());
        // With a single entry in each pool the generator has no choice, so the piece that is put
        // out is the one the case looks at.
        s.level->obstacles = {s.groups[0]};
        s.level->fourthLayer = {s.near[0]};
        s.Step();
        s.StartRun();
        s.level->GenerateObstacles();
        // A probe between the group's place and its park x would be swept by a real move.
        SceneObject& probe = s.scene.CreateObject("Probe");
        probe.SetPosition(Vec3{20.0f, 0.0f, 0.0f}, Motion::Teleport);
        // 400 units high and one wide, it stands like a wall at x 20, so a swept move across that
        // x would touch it whatever its y.
        probe.AddComponent<BoxCollider>(Vec2{1.0f, 400.0f});
        ContactRecorder& contacts = probe.AddComponent<ContactRecorder>();
        // Group and hangar are set left of the wall by teleport as well, so that the setup itself
        // sweeps nothing.
        s.groups[0]->SetPosition(Vec3{0.0f, 0.0f, 0.0f}, Motion::Teleport);
        s.hangar->SetPosition(Vec3{0.0f, 1.0f, 3.0f}, Motion::Teleport);
        s.hangar->AddComponent<BoxCollider>(Vec2{4.0f, 4.0f});
        s.Step();
        // Cleared after the step, so that contacts from the setup do not count against the jump.
        contacts.contacts = 0;
        c.jump(s);
        // The object notes the frame of its last teleport. That has to be the current one, read
        // before the next step moves the frame count on.
        EXPECT_EQ(c.moved(s)->LastTeleport(), s.scene.GetTime().FrameCount());
        s.Step();
        EXPECT_EQ(contacts.contacts, 0);
    }
}

TEST(LevelGeneratorTest, PoolsResetPauseAndResumeEveryMember) {
    LevelScene s(Exact());
    s.Step();
    // Both flags are first turned away from their defaults, since otherwise the reset below would
    // have nothing to show.
    s.pickups->SetSonicBlastFirst();
    s.pickups->DisableReviveGeneration();
    EXPECT_TRUE(s.pickups->sonicBlastFirst);
    EXPECT_FALSE(s.pickups->canGenerateRevive);
    s.pickups->ResetAll();
    EXPECT_FALSE(s.pickups->sonicBlastFirst);
    EXPECT_TRUE(s.pickups->canGenerateRevive);
    s.torpedoes->ResetAll();
    s.pickups->PauseAll();
    s.torpedoes->PauseAll();
    s.pickups->ResumeAll();
    s.torpedoes->ResumeAll();
    for (const MessageRecorder* member : {s.pickupRecorder, s.torpedoRecorder}) {
        // Comparing the whole list checks that each message arrives once and in the order of the
        // calls.
        EXPECT_EQ(member->messages, (std::vector<std::string>{"ResetThis", "Pause", "Resume"}));
    }
}

} // namespace
} // namespace dw
