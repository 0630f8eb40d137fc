/*
 * Checks how the pickup pool chooses, places, moves and takes back its pickups. Some tests place a
 * pickup by hand between frames, and others start a run and let the level's own waits do it. A
 * placed pickup drifts left, bobbing, until the edge or a direct call resets it. A shared check on
 * the pool's two lists follows frames or operations, so a lost or duplicated pickup shows up close
 * to its cause.
 */
#include "level/level_scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace dw {
namespace {

constexpr float kDt = 1.0f / 64.0f; // exact in binary, so frame counts of waits are exact

// The list may be empty or repeat a name: two entries "Revive" make two separate pickups.
LevelSceneConfig Pickups(std::vector<std::string> names) {
    LevelSceneConfig config;
    config.dtSec = kDt;
    config.pickupNames = std::move(names);
    return config;
}

LevelSceneConfig Exact() {
    return Pickups(LevelSceneConfig{}.pickupNames);
}

/// Every pickup is in exactly one of the two lists; idle ones rest with their trail off.
void ExpectPoolInvariant(const LevelScene& s) {
    // Walks the scene's fixed roster, since a pickup missing from both lists could not be found by
    // walking the lists. An ASSERT that fails here leaves only this helper, not the calling test.
    for (PowerUp* pickup : s.pickupList) {
        const long idle = std::count(s.pickups->inactive.begin(), s.pickups->inactive.end(), pickup);
        const long inPlay = std::count(s.pickups->activated.begin(), s.pickups->activated.end(), pickup);
        ASSERT_EQ(idle + inPlay, 1) << pickup->Object().Name();
        // A paused pickup still counts as in play, so pausing must not clear canMove.
        ASSERT_EQ(pickup->canMove, inPlay == 1) << pickup->Object().Name();
        if (idle == 1) {
            ASSERT_EQ(pickup->Object().Position(), LevelScene::kPickupRest) << pickup->Object().Name();
            ASSERT_FALSE(pickup->trail->ActiveSelf()) << pickup->Object().Name();
        }
    }
}

/// Places one pickup between frames and returns it (nullptr when nothing was placed).
PowerUp* Place(LevelScene& s, float multiplyValue) {
    const std::size_t before = s.pickups->activated.size();
    s.pickups->GeneratePowerUp(multiplyValue);
    // Growth of the list is the sign of success, and a new pickup is appended at the back.
    return s.pickups->activated.size() > before ? s.pickups->activated.back() : nullptr;
}

TEST(PowerUpTest, RunPlacesPickupsTenToTwentyNineSecondsApartAtWholeHeights) {
    LevelScene s(Exact());
    s.Step();
    s.StartRun();
    std::vector<std::uint64_t> placedAt;
    std::map<int, int> heights;
    for (int frame = 0; frame < 64 * 400; ++frame) {
        const long before = s.CountEvents("pickupPlaced");
        s.Step();
        if (s.CountEvents("pickupPlaced") > before) {
            placedAt.push_back(s.scene.GetTime().FrameCount());
            const double y = s.events.back().value;
            ASSERT_EQ(y, std::floor(y));
            ASSERT_GE(y, -5.0);
            ASSERT_LE(y, 10.0);
            ++heights[static_cast<int>(y)];
        }
        ExpectPoolInvariant(s);
    }
    // Waits of 10 to 29 s average 19.5 s, which gives about 20 placements in 400 s; 14 leaves room
    // for a run of long draws.
    ASSERT_GE(placedAt.size(), 14u);
    for (std::size_t i = 1; i < placedAt.size(); ++i) {
        // n whole seconds drawn from 10..29, the frame that ends the wait and the frame that starts the next.
        const std::uint64_t apart = placedAt[i] - placedAt[i - 1];
        // The shortest wait is 640 frames and the extra frames take it above that. The longest is
        // 29 s or 1856 frames, so the upper limit of 1922 has some slack.
        EXPECT_GT(apart, 10u * 64u) << i;
        EXPECT_LE(apart, 30u * 64u + 2u) << i;
    }
    // Whole heights from -5 to 10 give 16 possible values, of which at least half must turn up.
    EXPECT_GE(heights.size(), 8u);
    // Every pickup that was placed left through the edge again.
    EXPECT_GE(s.CountEvents("pickupReset"), static_cast<long>(placedAt.size()) - 1);
    EXPECT_FALSE(s.scene.GetLog().Contains(LogLevel::Warning, "pickup"));
}

TEST(PowerUpTest, PlacedPickupBobsAndDriftsLeftAtItsPlacementSpeed) {
    struct SpeedCase {
        float multiplyValue;
        float expectedFactor; // of the pool's horizontalSpeed
    };
    // 1.75 is the multiplier at 1500 m, 7.5 that of Extra Speed; a level that
    // has just stopped (0) still sends the pickup across at its start-of-run speed.
    const SpeedCase kCases[] = {{1.0f, 1.0f}, {1.75f, 1.75f}, {7.5f, 7.5f}, {0.0f, 1.0f}};
    for (const SpeedCase& c : kCases) {
        SCOPED_TRACE(c.multiplyValue);
        LevelScene s(Pickups({"Shield"}));
        s.Step();
        PowerUp* pickup = Place(s, c.multiplyValue);
        ASSERT_NE(pickup, nullptr);
        SceneObject& object = pickup->Object();
        EXPECT_EQ(object.LastTeleport(), s.scene.GetTime().FrameCount());
        // Read before any frame moves the pickup, because bobbing then adds to its y.
        const float base = object.Position().y;
        EXPECT_EQ(object.Position().x, LevelScene::kPickupRest.x);
        EXPECT_EQ(pickup->originalPos, base);
        EXPECT_TRUE(pickup->trail->ActiveSelf());
        EXPECT_EQ(s.CountEvents("pickupPlaced"), 1);
        EXPECT_EQ(s.events.back().name, "Shield");

        // The level's later speed changes do not reach a pickup in play.
        s.level->scrollSpeed = 2.0f;
        for (int frame = 1; frame <= 40; ++frame) {
            s.Step();
            // At factor 1 a frame covers 20/64 = 0.3125 units, so x is 77.5 after 40 frames. At
            // factor 7.5 it is -3.75, still well short of the edge at -60.
            const float expectedX =
                LevelScene::kPickupRest.x - LevelScene::kPickupSpeed * c.expectedFactor * kDt * frame;
            ASSERT_NEAR(object.Position().x, expectedX, 1e-3f) << frame;
            // The phase comes from the scene clock, not from the time of placement, so the bob can
            // start anywhere in its cycle. The offset lies between 0 and 1, and the pickup never
            // sinks below its base height.
            const double phase = s.scene.GetTime().Clock() * 5.0;
            ASSERT_NEAR(object.Position().y, base + (std::sin(phase) + 1.0) * 0.5, 1e-4) << frame;
        }
    }
}

TEST(PowerUpTest, EdgeReturnsAPickupToItsRestPlaceAndIdleList) {
    LevelScene s(Pickups({"Revive"}));
    s.Step();
    PowerUp* pickup = Place(s, 1.0f);
    ASSERT_NE(pickup, nullptr);
    // 150 units to the edge at 20 units per second.
    for (int frame = 0; frame < 64 * 10 && s.CountEvents("pickupReset") == 0; ++frame) {
        s.Step();
    }
    EXPECT_EQ(s.CountEvents("pickupReset"), 1);
    EXPECT_EQ(s.CountEvents("edgeReset", "PowerUps"), 1);
    EXPECT_EQ(pickup->Object().Position(), LevelScene::kPickupRest);
    // The loop stops right after the frame of the reset, so the teleport must carry the current
    // frame number.
    EXPECT_EQ(pickup->Object().LastTeleport(), s.scene.GetTime().FrameCount());
    EXPECT_FALSE(pickup->canMove);
    ExpectPoolInvariant(s);
    // Further frames must not move an idle pickup, neither by drift nor by bobbing.
    s.Run(10);
    EXPECT_EQ(pickup->Object().Position(), LevelScene::kPickupRest);
}

TEST(PowerUpTest, ChoiceFollowsTheSonicWaveModeAndTheReviveRule) {
    enum class Mode { Plain, ReviveBarred, SonicFirst };
    struct ChoiceCase {
        Mode mode;
        std::vector<std::string> chosen; // each with equal odds
    };
    const ChoiceCase kCases[] = {
        {Mode::Plain, {"Shield", "ExtraSpeed", "SonicWave", "Revive"}},
        {Mode::ReviveBarred, {"Shield", "ExtraSpeed", "SonicWave"}},
        {Mode::SonicFirst, {"SonicWave"}},
    };
    constexpr int kTrials = 3000;
    for (const ChoiceCase& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        LevelScene s(Exact());
        s.Step();
        std::map<std::string, int> counts;
        for (int i = 0; i < kTrials; ++i) {
            // The mode is set before each placement, so no trial depends on what the one before
            // did to the flags.
            if (c.mode == Mode::ReviveBarred) {
                s.pickups->canGenerateRevive = false;
            } else if (c.mode == Mode::SonicFirst) {
                s.pickups->SetSonicBlastFirst();
            }
            PowerUp* pickup = Place(s, 1.0f);
            ASSERT_NE(pickup, nullptr);
            ++counts[pickup->Object().Name()];
            // Returned at once, so each trial chooses from the full pool.
            pickup->ResetThis();
            ExpectPoolInvariant(s);
        }
        // Checked before the loop below, because counts[name] would insert a missing name and hide
        // the difference.
        EXPECT_EQ(counts.size(), c.chosen.size());
        const int expected = kTrials / static_cast<int>(c.chosen.size());
        for (const std::string& name : c.chosen) {
            // The expected counts are 750, 1000 and 3000 for four, three and one choices. The
            // standard deviation is at most about 26, so 150 is more than five of them.
            EXPECT_NEAR(counts[name], expected, 150) << name;
        }
        // A successful placement leaves the Sonic Wave mode on.
        EXPECT_EQ(s.pickups->sonicBlastFirst, c.mode == Mode::SonicFirst);
    }
}

TEST(PowerUpTest, SonicWaveModeEndsWhenItsPickupIsStillInPlay) {
    LevelScene s(Exact());
    s.Step();
    s.pickups->SetSonicBlastFirst();
    PowerUp* sonic = Place(s, 1.0f);
    ASSERT_NE(sonic, nullptr);
    EXPECT_EQ(sonic->Object().Name(), "SonicWave");
    // The mode wants a pickup that is already in play, so this generation places nothing and turns
    // the mode off. The next one chooses among the three idle pickups.
    EXPECT_EQ(Place(s, 1.0f), nullptr);
    EXPECT_FALSE(s.pickups->sonicBlastFirst);
    EXPECT_EQ(s.pickups->activated.size(), 1u);
    PowerUp* next = Place(s, 1.0f);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, sonic);
    EXPECT_FALSE(s.scene.GetLog().Contains(LogLevel::Warning, "pickup"));
}

TEST(PowerUpTest, GenerationWithNothingToPlaceEndsAndRearms) {
    struct EmptyCase {
        const char* what;
        std::vector<std::string> names;
        bool barRevives;
        bool warns;
    };
    const EmptyCase kCases[] = {
        {"no pickups", {}, false, true},
        {"only Revives while barred", {"Revive", "Revive"}, true, true},
        {"Sonic Wave mode with its pickup in play", {"SonicWave"}, false, false},
    };
    for (const EmptyCase& c : kCases) {
        SCOPED_TRACE(c.what);
        LevelScene s(Pickups(c.names));
        s.Step();
        // True only for the Sonic Wave row: it has a name and does not bar Revives.
        if (!c.names.empty() && !c.barRevives) {
            s.pickups->SetSonicBlastFirst();
            ASSERT_NE(Place(s, 1.0f), nullptr);
            // Kept in play for the whole run.
            s.pickupList.front()->Pause();
        }
        s.StartRun();
        for (int frame = 0; frame < 64 * 100; ++frame) {
            if (c.barRevives) {
                s.pickups->canGenerateRevive = false;
            }
            // The mode is turned on anew before each generation finds the pickup still in play.
            if (!c.names.empty() && !c.barRevives) {
                s.pickups->SetSonicBlastFirst();
            }
            s.Step();
        }
        // At most 30 s apart: at least three generations in 100 s, each ended and re-armed.
        EXPECT_GE(s.CountEvents("pickupSkipped"), 3);
        // The placement made by hand is not included: nothing collected its event before the step
        // in StartRun replaced the frame's buffer.
        EXPECT_EQ(s.CountEvents("pickupPlaced"), 0);
        EXPECT_EQ(s.scene.GetLog().Contains(LogLevel::Warning, "no idle pickup"), c.warns);
        ExpectPoolInvariant(s);
    }
}

TEST(PowerUpTest, ResetAllReturnsEveryPickupAndClearsTheRules) {
    LevelScene s(Exact());
    s.Step();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(Place(s, 1.0f), nullptr);
    }
    s.Run(30);
    // Both rules are moved off their defaults, so the checks show that ResetAll restores them.
    s.pickups->SetSonicBlastFirst();
    s.pickups->canGenerateRevive = false;
    s.pickups->ResetAll();
    EXPECT_TRUE(s.pickups->activated.empty());
    EXPECT_EQ(s.pickups->inactive.size(), s.pickupList.size());
    EXPECT_FALSE(s.pickups->sonicBlastFirst);
    EXPECT_TRUE(s.pickups->canGenerateRevive);
    // Three pickups were in play; the fourth, already idle, must not report a reset.
    EXPECT_EQ(s.CountEvents("pickupReset"), 3);
    ExpectPoolInvariant(s);
}

TEST(PowerUpTest, PoolKeepsEveryPickupInOneListThroughManyPlacementsAndResets) {
    LevelScene s(Exact());
    s.Step();
    Random& random = s.scene.GetRandom();
    for (int op = 0; op < 2000; ++op) {
        // The upper bound is exclusive, so the draw is 0 to 4: two in five operations place a
        // pickup, and the other three kinds get one in five each.
        switch (random.Range(0, 5)) {
        case 0:
        case 1:
            Place(s, 1.0f);
            break;
        case 2: // a collected or departed pickup, or one that is already idle
            s.pickupList[static_cast<std::size_t>(random.Range(0, 4))]->ResetThis();
            break;
        case 3:
            s.pickups->ResetAll();
            break;
        default:
            s.Run(random.Range(1, 200));
            break;
        }
        // Keeps the events of direct calls before a later step replaces the buffer.
        s.Collect();
        ExpectPoolInvariant(s);
        // A failed ASSERT in the helper does not stop this loop, so the test has to look for it
        // and end here.
        if (testing::Test::HasFatalFailure()) {
            FAIL() << "after operation " << op;
        }
    }
    // One run covers at most 199 frames and a crossing needs about 480, so this confirms that some
    // pickups lasted through several operations and left by the edge.
    EXPECT_GT(s.CountEvents("edgeReset", "PowerUps"), 0);
}

TEST(PowerUpTest, PauseFreezesPickupsInPlaceAndResumeLetsThemGoOn) {
    LevelScene s(Exact());
    s.Step();
    PowerUp* pickup = Place(s, 1.0f);
    ASSERT_NE(pickup, nullptr);
    s.Run(20);
    s.pickups->PauseAll();
    const Vec3 frozen = pickup->Object().Position();
    s.Run(100);
    EXPECT_EQ(pickup->Object().Position(), frozen);
    s.pickups->ResumeAll();
    s.Step();
    // One frame's drift, 0.3125 units: the 100 paused frames are not made up for.
    EXPECT_NEAR(frozen.x - pickup->Object().Position().x, LevelScene::kPickupSpeed * kDt, 1e-4f);
}

} // namespace
} // namespace dw
