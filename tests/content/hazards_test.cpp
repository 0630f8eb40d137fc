// Hazards, protection, the revive and the sonic wave in the real game scene.
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "level/torpedo.h"
#include "level/torpedo_main.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace dw {
namespace {

/// Moves `object` onto the submarine, so that the next frame's contacts meet the two.
void PlaceOnSubmarine(SceneObject& object) {
    object.SetPosition(PlayerManager::Instance()->Object().Position(), Motion::Teleport);
}

/// Launches the next idle torpedo and waits out its warning: the body has just entered from the right.
SceneObject* TorpedoInFlight(test::EventRecorder& recorder) {
    TorpedoMain& pool = *LevelGenerator::Instance()->torpedoMain;
    Torpedo& torpedo = *pool.inactive.front();
    pool.LaunchTorpedo();
    for (int i = 0; i < 200 && !torpedo.canMove; ++i) {
        recorder.Step();
    }
    return torpedo.canMove ? torpedo.torpedo : nullptr;
}

bool ExplosionPlayed(const SceneObject& hazard) {
    return hazard.Child("ExplosionParticle")->GetComponent<ParticleEmitter>()->PlayCount() > 0;
}

TEST(HazardTest, EveryHazardWrecksAnUnprotectedSubmarineAndNoneAShieldedOrSpeedingOne) {
    struct Guard {
        const char* name;
        std::vector<const char*> pickups;
    };
    const Guard kGuards[] = {{"none", {}},
                             {"shield", {"Shield"}},
                             {"extra speed", {"ExtraSpeed"}},
                             {"shield during extra speed", {"Shield", "ExtraSpeed"}}};
    for (const char* hazard : {"Mine", "MineChain", "Chain", "Laser", "LaserBeam", "Torpedo"}) {
        for (const Guard& guard : kGuards) {
            SCOPED_TRACE(std::string(hazard) + " with " + guard.name);
            auto run = test::MakeRun();
            test::EventRecorder recorder(*run);
            test::StartRunning(*run, true);
            PlayerManager& player = *PlayerManager::Instance();
            ASSERT_TRUE(player.subEnabled);
            const bool isTorpedo = std::string(hazard) == "Torpedo";
            SceneObject* target = isTorpedo ? TorpedoInFlight(recorder) : test::IdleElement(hazard);
            ASSERT_NE(target, nullptr);
            for (const char* pickup : guard.pickups) {
                run->CollectPickup(pickup);
            }
            recorder.Step(20);
            PlaceOnSubmarine(*target);
            recorder.Step(2);

            const bool unprotected = guard.pickups.empty();
            const bool shieldBreaks = guard.pickups.size() == 1 && std::string(guard.pickups[0]) == "Shield";
            EXPECT_EQ(player.crashed, unprotected);
            EXPECT_EQ(recorder.Count("crash"), unprotected ? 1u : 0u);
            EXPECT_EQ(recorder.Count("hazard", hazard), 1u);
            EXPECT_EQ(recorder.Count("shieldHit"), shieldBreaks ? 1u : 0u);
            // The hazard leaves play in every case.
            if (isTorpedo) {
                EXPECT_EQ(recorder.Count("torpedoExploded"), 1u);
                EXPECT_FALSE(target->ActiveSelf());
            } else {
                EXPECT_FALSE(target->GetComponent<Renderer>()->visible);
                EXPECT_FALSE(target->GetComponent<Collider>()->IsEnabled());
                EXPECT_TRUE(ExplosionPlayed(*target));
            }
            // Half a second on: a broken shield is gone, one raised during Extra Speed stays.
            recorder.Step(30);
            EXPECT_EQ(player.crashed, unprotected);
            EXPECT_EQ(player.sinking, unprotected);
            EXPECT_EQ(player.shieldActive, guard.pickups.size() == 2);
        }
    }
}

TEST(HazardTest, ReviveResumesTheLevelAtTheSpeedItHadWhenTheSlowDownBegan) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    test::StartRunning(*run, false);
    test::MakeSubmarineUntouchable(run->GetScene());
    LevelGenerator& level = *LevelGenerator::Instance();
    PlayerManager& player = *PlayerManager::Instance();
    while (level.distance < 300.0f && run->Frame() < 4000) {
        recorder.Step();
    }
    run->CollectPickup("Revive");
    ASSERT_TRUE(player.hasRevive);
    player.Object().GetComponent<BoxCollider>()->mask = SceneLayers::kHullMask;
    PlaceOnSubmarine(*test::IdleElement("Mine"));

    // The level keeps its speed while the wreck sinks, then slows to a halt.
    float fastest = 0.0f;
    while (recorder.Count("levelStopped") == 0 && run->Frame() < 6000) {
        recorder.Step();
        fastest = std::max(fastest, level.scrollSpeed);
    }
    ASSERT_EQ(recorder.Count("crash"), 1u);
    ASSERT_EQ(recorder.Count("levelStopped"), 1u);
    EXPECT_GT(fastest, 0.45f) << "the ramp has raised the speed by 300 m";
    EXPECT_EQ(level.scrollSpeed, 0.0f);

    while (recorder.Count("revivePrompt") == 0 && run->Frame() < 6000) {
        recorder.Step();
    }
    recorder.Step(30);
    // What a press on the prompt's "ReviveActivation" button does.
    GUIManager::Instance()->ActivateRevive();
    const float stoppedAt = level.distance;
    while (recorder.Count("reviveDone") == 0 && run->Frame() < 6000) {
        recorder.Step();
    }
    ASSERT_EQ(recorder.Count("reviveDone"), 1u);
    // The last speed seen before the slow-down, within one frame of the ramp.
    EXPECT_NEAR(level.scrollSpeed, fastest, 1e-4f);
    EXPECT_EQ(level.distance, stoppedAt) << "the level stood still until the revive was over";
    EXPECT_FLOAT_EQ(player.Object().Position().y, PlayerManager::kStartHeight);
    EXPECT_TRUE(player.subEnabled);
    EXPECT_FALSE(player.crashed);

    // From the next frame the ramp sets the speed for the distance reached.
    recorder.Step();
    EXPECT_STREQ(run->State(), "running");
    EXPECT_GE(level.scrollSpeed, fastest);
    EXPECT_NEAR((level.distance - stoppedAt) * 60.0f, 25.0f * level.scrollSpeed, 0.01f);
}

TEST(HazardTest, SonicWaveDestroysWhatLiesAheadOfTheSubmarineAndNothingBehind) {
    // The submarine cruises furthest left on the narrowest screen and furthest right on the widest.
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(width);
        auto run = test::MakeRun(test::TestOptions(width, height));
        test::EventRecorder recorder(*run);
        test::StartRunning(*run, true);
        PlayerManager& player = *PlayerManager::Instance();
        const float x = player.Object().Position().x;
        // Mines well below the submarine, at distances ahead of its x and behind it; coins ahead.
        const float kAhead[] = {8.0f, 30.0f, 90.0f};
        const float kBehind[] = {-8.0f, -40.0f};
        std::vector<SceneObject*> ahead;
        std::vector<SceneObject*> behind;
        std::size_t next = 0;
        for (const float dx : kAhead) {
            ahead.push_back(test::IdleElement("Mine", next++));
            ahead.back()->SetPosition({x + dx, -20.0f, 0.0f}, Motion::Teleport);
        }
        for (const float dx : kBehind) {
            behind.push_back(test::IdleElement("Mine", next++));
            behind.back()->SetPosition({x + dx, -20.0f, 0.0f}, Motion::Teleport);
        }
        SceneObject* coin = test::IdleElement("Coin");
        coin->SetPosition({x + 30.0f, 20.0f, 0.0f}, Motion::Teleport);
        SceneObject* torpedo = TorpedoInFlight(recorder);
        ASSERT_NE(torpedo, nullptr);

        run->CollectPickup("SonicWave");
        recorder.Step(90);
        for (const SceneObject* mine : ahead) {
            EXPECT_FALSE(mine->GetComponent<Renderer>()->visible) << mine->Position().x - x;
            EXPECT_FALSE(mine->GetComponent<Collider>()->IsEnabled());
            EXPECT_TRUE(ExplosionPlayed(*mine));
        }
        for (const SceneObject* mine : behind) {
            EXPECT_TRUE(mine->GetComponent<Renderer>()->visible) << mine->Position().x - x;
            EXPECT_TRUE(mine->GetComponent<Collider>()->IsEnabled());
            EXPECT_FALSE(ExplosionPlayed(*mine));
        }
        EXPECT_TRUE(coin->GetComponent<Renderer>()->visible);
        EXPECT_EQ(recorder.Count("torpedoExploded"), 1u);
        EXPECT_EQ(recorder.Count("waveDestroyed"), ahead.size() + 1);
        EXPECT_FALSE(player.crashed);
    }
}

TEST(HazardTest, TorpedoVolleysAndWarningsKeepTheirUnpausedTimingThroughPauses) {
    // Twin runs of one seed: the second pauses once during the wait for the first volley and
    // once during the first warning. Everything after a pause comes that many frames later.
    constexpr std::uint64_t kWaitPause = 90;
    constexpr std::uint64_t kWarningPause = 60;
    const auto runOnce = [&](bool pauses) {
        auto run = test::MakeRun(test::TestOptions(1280, 720, 1.0f / 60.0f, 2));
        auto recorder = std::make_unique<test::EventRecorder>(*run);
        test::StartRunning(*run, false);
        test::MakeSubmarineUntouchable(run->GetScene());
        PlayerManager& player = *PlayerManager::Instance();
        LevelManager& manager = *LevelManager::Instance();
        const auto pauseFor = [&](std::uint64_t frames) {
            player.Pause();
            manager.PauseGame();
            const SceneObject* indicator = nullptr;
            for (const Torpedo* torpedo : LevelGenerator::Instance()->torpedoMain->activated) {
                indicator = torpedo->indicator->ActiveSelf() ? torpedo->indicator : indicator;
            }
            const float indicatorY = indicator != nullptr ? indicator->Position().y : 0.0f;
            recorder->Step(frames);
            if (indicator != nullptr) {
                EXPECT_EQ(indicator->Position().y, indicatorY) << "a paused warning stops bobbing";
            }
            player.Resume();
            manager.ResumeGame();
        };
        while (run->Frame() < 4000 && recorder->Count("torpedoLaunched") < 2) {
            if (pauses && run->Frame() == 300) {
                pauseFor(kWaitPause);
            }
            const auto shown = recorder->Frames("indicatorShown");
            if (pauses && shown.size() == 1 && run->Frame() == shown[0] + 30) {
                pauseFor(kWarningPause);
            }
            recorder->Step();
        }
        return std::make_pair(std::move(run), std::move(recorder));
    };
    const auto [steadyRun, steady] = runOnce(false);
    const auto [pausedRun, paused] = runOnce(true);
    ASSERT_EQ(steady->Count("torpedoLaunched"), 2u) << "the first volley has two torpedoes with this seed";
    ASSERT_EQ(paused->Count("torpedoLaunched"), 2u);
    const std::uint64_t volley = steady->Frames("torpedoVolley")[0];
    const auto shown = steady->Frames("indicatorShown");
    const auto launched = steady->Frames("torpedoLaunched");
    ASSERT_GT(volley, 300u);
    // A warning lasts 3 s of unpaused time; the volley's second torpedo comes 1 s after the first.
    EXPECT_NEAR(static_cast<double>(launched[0] - shown[0]), 180.0, 1.0);
    EXPECT_NEAR(static_cast<double>(shown[1] - shown[0]), 60.0, 1.0);
    EXPECT_EQ(paused->Frames("torpedoVolley")[0], volley + kWaitPause);
    EXPECT_EQ(paused->Frames("indicatorShown")[0], shown[0] + kWaitPause);
    EXPECT_EQ(paused->Frames("indicatorShown")[1], shown[1] + kWaitPause + kWarningPause);
    EXPECT_EQ(paused->Frames("torpedoLaunched")[0], launched[0] + kWaitPause + kWarningPause);
    EXPECT_EQ(paused->Frames("torpedoLaunched")[1], launched[1] + kWaitPause + kWarningPause);
}

TEST(HazardTest, PowerupLineIsCollectedAtTheEndOfItsFrameAndTheTraceShowsTheEffects) {
    auto run = test::MakeRun(test::TestOptions(), "5 start\n"
                                                  "100 powerup Shield\n"
                                                  "101 powerup ExtraSpeed\n");
    run->StepFrames(99);
    EXPECT_EQ(nlohmann::json::parse(run->LastTraceLine())["sub"]["shield"], false);
    run->Step();
    const nlohmann::json shielded = nlohmann::json::parse(run->LastTraceLine());
    EXPECT_EQ(shielded["sub"]["shield"], true);
    EXPECT_EQ(shielded["sub"]["extraSpeed"], false);
    EXPECT_EQ(shielded["sub"]["crashed"], false);
    const auto hasEvent = [](const nlohmann::json& line, const char* ev, const char* name) {
        for (const auto& event : line["events"]) {
            if (event["ev"] == ev && event["name"] == name) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasEvent(shielded, "pickupCollected", "Shield"));
    EXPECT_TRUE(hasEvent(shielded, "powerUpBegin", "Shield"));
    run->Step();
    const nlohmann::json speeding = nlohmann::json::parse(run->LastTraceLine());
    EXPECT_EQ(speeding["sub"]["extraSpeed"], true);
    EXPECT_FLOAT_EQ(speeding["scrollSpeed"].get<float>(), PlayerManager::kExtraSpeedFactor);
}

/// A run whose submarine meets nothing but the first-group trigger (and, with `crashAt`, a mine in
/// that frame), with every game event of its first `frames` frames.
std::unique_ptr<test::EventRecorder> RunWithCrashAt(std::unique_ptr<SimRun>& run, std::uint64_t crashAt,
                                                    std::uint64_t frames) {
    run = test::MakeRun(test::TestOptions(), "5 start\n");
    const std::uint32_t hullMask = (run->GetScene().MakeCurrent(),
                                    PlayerManager::Instance()->Object().GetComponent<BoxCollider>()->mask);
    test::MakeSubmarineUntouchable(run->GetScene());
    auto recorder = std::make_unique<test::EventRecorder>(*run);
    while (run->Frame() < frames) {
        if (run->Frame() + 1 == crashAt) {
            PlayerManager::Instance()->Object().GetComponent<BoxCollider>()->mask = hullMask;
            PlaceOnSubmarine(*test::IdleElement("Mine"));
        }
        recorder->Step();
    }
    return recorder;
}

TEST(HazardTest, NoPickupOrTorpedoSetsOutWhileTheLevelSlowsAfterACrash) {
    struct Case {
        const char* due;      // the event of the frame a launch comes due
        const char* launched; // the launch's own event
        const char* skipped;
    };
    const Case cases[] = {{"pickupPlaced", "pickupPlaced", "pickupSkipped"},
                          {"torpedoVolley", "indicatorShown", "torpedoSkipped"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launched);
        std::unique_ptr<SimRun> run;
        // Without a crash: when the first one sets out.
        const std::uint64_t launch = RunWithCrashAt(run, 0, 3000)->Frames(c.due).front();
        // How long from a crash to the start of the slow-down (the wreck settles, then 0.5 s).
        auto probe = RunWithCrashAt(run, launch - 600, launch - 300);
        const std::uint64_t slowDownAfter = probe->Frames("settle").front() + 30 - (launch - 600);
        // A crash timed so that the launch falls in the middle of the 2.5 s slow-down.
        const std::uint64_t crashAt = launch - slowDownAfter - 75;
        auto recorder = RunWithCrashAt(run, crashAt, launch + 200);
        ASSERT_EQ(recorder->Frames("crash"), std::vector<std::uint64_t>{crashAt});
        EXPECT_EQ(recorder->Count(c.launched), 0u);
        EXPECT_EQ(recorder->Frames(c.skipped, "stopping"), std::vector<std::uint64_t>{launch})
            << "the launch came due during the slow-down and was skipped";
    }
}

} // namespace
} // namespace dw
