/*
 * Steps a level scene at a fixed frame time and checks how torpedoes are launched, shown, hit and
 * returned to their pool. A launch takes a torpedo from the idle list and shows its indicator for
 * three seconds; then the body flies left until a hit or the edge makes the torpedo idle again.
 * Some tests launch by hand, others start the run and let volleys do it. Results are read from
 * recorded events and from the torpedo's own fields, and the pool check ties the two lists to what
 * is visible.
 */
#include "level/level_scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace dw {
namespace {

constexpr float kDt = 1.0f / 64.0f; // exact in binary, so frame counts of waits are exact
// A pause-aware wait of n seconds ends in the frame after more than n s have been counted.
constexpr int kWarningFrames = 3 * 64 + 1;
// After 64 frames exactly 1.0 s has been counted, which is not yet more than 1 s, so the wait ends
// in frame 65.
constexpr int kVolleyGapFrames = 64 + 1;

// The seed is fixed unless a test passes its own, so the random volleys and heights are the same
// on each run.
LevelSceneConfig Torpedoes(int count, std::uint64_t seed = 1) {
    LevelSceneConfig config;
    config.dtSec = kDt;
    config.torpedoCount = count;
    config.seed = seed;
    return config;
}

/// Calls TargetHit(true) on a torpedo whose body it touches, as the submarine and the sonic wave do.
class TorpedoHitter : public Component {
  public:
    // The collider that is touched belongs to the body, a child object, while the Torpedo
    // component sits on its parent. An object named "Torpedo" must therefore have such a parent,
    // as neither pointer is checked here.
    void OnTriggerEnter(Collider& other) override {
        if (other.Object().Name() == "Torpedo") {
            other.Object().Parent()->GetComponent<Torpedo>()->TargetHit(true);
        }
    }
};

// The box is 100 high so that a hitter at y 0 meets the body at any height a launch may pick; the
// tests expect heights from -5 to 22.
SceneObject& MakeHitter(LevelScene& s, const char* name, float x) {
    SceneObject& hitter = s.scene.CreateObject(name, "Player");
    hitter.SetPosition(Vec3{x, 0.0f, 0.0f}, Motion::Teleport);
    hitter.AddComponent<BoxCollider>(Vec2{2.0f, 100.0f});
    hitter.AddComponent<TorpedoHitter>();
    return hitter;
}

/// Every torpedo is in exactly one list; an idle one has body and indicator hidden at rest.
void ExpectPoolInvariant(const LevelScene& s) {
    // The ASSERT macros leave only this helper, not the test that called it, so a caller that must
    // stop has to ask for a fatal failure itself.
    for (Torpedo* torpedo : s.torpedoList) {
        const std::string& name = torpedo->Object().Name();
        const long idle = std::count(s.torpedoes->inactive.begin(), s.torpedoes->inactive.end(), torpedo);
        const long busy = std::count(s.torpedoes->activated.begin(), s.torpedoes->activated.end(), torpedo);
        // A sum of 0 is a torpedo lost from the pool, and 2 is one that is listed twice and could
        // be launched while still busy.
        ASSERT_EQ(idle + busy, 1) << name;
        // The explosion object scrolls with the level exactly while it plays. The count catches an
        // explosion that was added twice as well as one left behind after its end.
        const long scrolled = LevelScene::CountIn(s.level->activeElements, &torpedo->explosion->Object());
        ASSERT_EQ(scrolled, torpedo->explosionPlaying ? 1 : 0) << name;
        // A busy torpedo may be in its warning or in flight, so only idle ones have a fixed state
        // to compare.
        if (idle == 1) {
            ASSERT_FALSE(torpedo->canMove) << name;
            ASSERT_FALSE(torpedo->torpedo->ActiveSelf()) << name;
            ASSERT_FALSE(torpedo->indicator->ActiveSelf()) << name;
            ASSERT_EQ(torpedo->torpedo->Position(), LevelScene::kBodyRest) << name;
            ASSERT_EQ(torpedo->indicator->Position(), Torpedo::kIndicatorRest) << name;
        }
    }
}

/// The value of the latest recorded event `ev`.
double LastValue(const LevelScene& s, std::string_view ev) {
    // Searches from the newest event back. The result is -1 when there is none, which cannot be
    // taken for a volley size.
    for (auto e = s.events.rbegin(); e != s.events.rend(); ++e) {
        if (e->ev == ev) {
            return e->value;
        }
    }
    return -1.0;
}

/// Steps until the torpedo's body is shown; returns the frames stepped (or -1).
int StepUntilRevealed(LevelScene& s, const Torpedo& torpedo, int maxFrames) {
    // The check comes after the step, so the result includes the frame that reveals the body: a
    // full warning gives 193, not 192.
    for (int frame = 1; frame <= maxFrames; ++frame) {
        s.Step();
        if (torpedo.canMove) {
            return frame;
        }
    }
    return -1;
}

TEST(TorpedoTest, VolleyHasOneOrTwoTorpedoesBelowAThousandMetresAndUpToThreeFromThere) {
    struct VolleyCase {
        float distance;
        std::set<int> sizes;
    };
    // The two distances lie on either side of the limit, which shows that 1000 itself already
    // allows three torpedoes.
    const VolleyCase kCases[] = {{999.0f, {1, 2}}, {1000.0f, {1, 2, 3}}};
    for (const VolleyCase& c : kCases) {
        SCOPED_TRACE(c.distance);
        LevelScene s(Torpedoes(3));
        s.Step();
        s.StartRun();
        std::set<int> sizes;
        std::vector<std::uint64_t> announced;
        int expectedAnnounced = 0;
        for (int frame = 0; frame < 64 * 300; ++frame) {
            // Set again before each step, so the distance run meanwhile cannot carry the 999 case
            // over the limit.
            s.level->distance = c.distance;
            // The counts are taken before the step; a higher count after it means the event came
            // in this very frame.
            const long volleys = s.CountEvents("torpedoVolley");
            const long shown = s.CountEvents("indicatorShown");
            s.Step();
            if (s.CountEvents("torpedoVolley") > volleys) {
                const int size = static_cast<int>(LastValue(s, "torpedoVolley"));
                sizes.insert(size);
                expectedAnnounced += size;
            }
            if (s.CountEvents("indicatorShown") > shown) {
                announced.push_back(s.scene.GetTime().FrameCount());
            }
        }
        // A volley under way at the end still announces the rest of its torpedoes.
        for (int frame = 0; frame < 64 * 3; ++frame) {
            // Three more seconds are 192 frames, enough for the last torpedo of a volley of three,
            // which comes 2 * 65 = 130 frames after the first.
            const long shown = s.CountEvents("indicatorShown");
            s.Step();
            if (s.CountEvents("indicatorShown") > shown) {
                announced.push_back(s.scene.GetTime().FrameCount());
            }
        }
        // Comparing whole sets checks both directions: no other size turned up, and each allowed
        // size did turn up within the 300 s.
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(static_cast<int>(announced.size()), expectedAnnounced);
        // Torpedoes of one volley come one second of running time apart, volleys at least 16 s apart.
        for (std::size_t i = 1; i < announced.size(); ++i) {
            // Within a volley the gap is exactly 65 frames; between volleys it must exceed 16 * 64
            // = 1024 frames.
            const std::uint64_t apart = announced[i] - announced[i - 1];
            EXPECT_TRUE(apart == kVolleyGapFrames || apart > 16u * 64u) << apart;
        }
        // With three torpedoes and at least 16 s between volleys, each one is idle again before it
        // is needed.
        EXPECT_EQ(s.CountEvents("torpedoSkipped"), 0);
    }
}

TEST(TorpedoTest, IndicatorBobsAtTheRightEdgeForThreeSecondsThenTheTorpedoCrossesAtItsLaunchSpeed) {
    struct SpeedCase {
        float scrollSpeed; // level speed when the body is shown (0.4 at the start of a run)
        float factor;      // of movementSpeed
    };
    // 3.0 is Extra Speed's 7.5 times the start speed; a level that has stopped
    // still sends the torpedo across at its start-of-run speed.
    const SpeedCase kCases[] = {{0.4f, 1.0f}, {3.0f, 7.5f}, {0.0f, 1.0f}};
    for (const SpeedCase& c : kCases) {
        SCOPED_TRACE(c.scrollSpeed);
        LevelScene s(Torpedoes(1));
        s.Step();
        Torpedo& torpedo = *s.torpedoList.front();
        SceneObject& indicator = *torpedo.indicator;
        SceneObject& body = *torpedo.torpedo;
        // Launched by hand without starting the run, so the event counts below belong to this one
        // torpedo.
        s.torpedoes->LaunchTorpedo();
        ASSERT_EQ(s.torpedoes->activated, std::vector<Torpedo*>{&torpedo});
        EXPECT_TRUE(s.torpedoes->inactive.empty());
        ASSERT_TRUE(indicator.ActiveSelf());
        const Vec3 shown = indicator.Position();
        EXPECT_EQ(indicator.LastTeleport(), s.scene.GetTime().FrameCount());
        // No screen measured yet: the indicator stands at x 41.
        EXPECT_EQ(shown.x, Torpedo::kDefaultIndicatorX);
        EXPECT_EQ(shown.z, -4.9f);
        // The height is a whole number, and the bobbing is added on top of it later.
        EXPECT_EQ(shown.y, std::floor(shown.y));
        EXPECT_GE(shown.y, -5.0f);
        EXPECT_LE(shown.y, 22.0f);
        EXPECT_EQ(s.CountEvents("indicatorShown"), 1);

        // Set after the launch but before the body is shown, because the flight speed is taken
        // from the level at the reveal, not at the launch.
        s.level->scrollSpeed = c.scrollSpeed;
        int warned = 0;
        // The five spare frames let a late reveal fail the count below, and a torpedo that is
        // never revealed cannot hang the test.
        while (!torpedo.canMove && warned < kWarningFrames + 5) {
            EXPECT_FALSE(body.ActiveSelf());
            s.Step();
            ++warned;
            if (!torpedo.canMove) {
                const double phase = s.scene.GetTime().Clock() * 5.0;
                // The sine is shifted and halved to run from 0 to 1, so the indicator rises at
                // most one unit above its first height and never sinks below it. At a phase of 0
                // the offset is 0.5.
                ASSERT_NEAR(indicator.Position().y, shown.y + (std::sin(phase) + 1.0) * 0.5, 1e-4);
                ASSERT_EQ(indicator.Position().x, shown.x);
            }
        }
        EXPECT_EQ(warned, kWarningFrames);
        EXPECT_FALSE(indicator.ActiveSelf());
        EXPECT_EQ(indicator.Position(), Torpedo::kIndicatorRest);
        EXPECT_TRUE(body.ActiveSelf());
        // The body takes the height picked at launch, not the height the bobbing indicator had
        // reached in its last frame.
        EXPECT_EQ(body.Position(), (Vec3{LevelScene::kBodyRest.x, shown.y, LevelScene::kBodyRest.z}));
        EXPECT_EQ(body.LastTeleport(), s.scene.GetTime().FrameCount());
        // The factor is the level speed over the start speed, 3.0 / 0.4 = 7.5, while a stopped
        // level counts as 1 rather than 0.
        EXPECT_FLOAT_EQ(torpedo.speed, LevelScene::kTorpedoSpeed * c.factor);

        // Later changes of the level speed do not reach a torpedo in flight.
        s.level->scrollSpeed = 1.0f;
        s.Step();
        // The torpedo flies towards smaller x, so the distance covered in one frame is the rest
        // position minus the current one.
        EXPECT_NEAR(LevelScene::kBodyRest.x - body.Position().x, torpedo.speed * kDt, 1e-4f);
        for (int frame = 0; frame < 64 * 4 && s.CountEvents("torpedoReset") == 0; ++frame) {
            s.Step();
        }
        EXPECT_EQ(s.CountEvents("edgeReset"), 1);
        EXPECT_EQ(s.CountEvents("torpedoReset"), 1);
        // The loop stops in the frame of the reset, so the way back to the rest position must have
        // been a teleport in that frame and not a movement across the screen.
        EXPECT_EQ(body.LastTeleport(), s.scene.GetTime().FrameCount());
        ExpectPoolInvariant(s);
        EXPECT_EQ(s.torpedoes->inactive, std::vector<Torpedo*>{&torpedo});
    }
}

TEST(TorpedoTest, PauseHoldsTheWarningAndTheFlight) {
    LevelScene s(Torpedoes(1));
    s.Step();
    Torpedo& torpedo = *s.torpedoList.front();
    s.torpedoes->LaunchTorpedo();
    s.Run(64);
    s.torpedoes->PauseAll();
    const Vec3 frozen = torpedo.indicator->Position();
    s.Run(200);
    EXPECT_EQ(torpedo.indicator->Position(), frozen);
    EXPECT_FALSE(torpedo.canMove);
    // Of the 193 warning frames 64 have passed, so 129 remain; the 200 paused frames must not
    // count.
    s.torpedoes->ResumeAll();
    // The warning goes on from where it stopped: 3 s of unpaused time in all.
    EXPECT_EQ(StepUntilRevealed(s, torpedo, kWarningFrames), kWarningFrames - 64);

    s.Run(10);
    s.torpedoes->PauseAll();
    const Vec3 stopped = torpedo.torpedo->Position();
    s.Run(100);
    EXPECT_EQ(torpedo.torpedo->Position(), stopped);
    s.torpedoes->ResumeAll();
    s.Step();
    // One step after the pause moves the body by one frame's distance only; the 100 paused frames
    // are not made up for.
    EXPECT_NEAR(stopped.x - torpedo.torpedo->Position().x, torpedo.speed * kDt, 1e-4f);
}

TEST(TorpedoTest, LevelPauseHoldsTheVolleyAndItsIndicators) {
    // A seed whose first volley has two torpedoes or more.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        LevelScene s(Torpedoes(3, seed));
        s.Step();
        s.StartRun();
        std::vector<std::uint64_t> announced;
        int size = 0;
        // Stops at the first indicator, so the pause below can be placed inside the volley.
        for (int frame = 0; frame < 64 * 40 && announced.empty(); ++frame) {
            s.level->distance = 1500.0f;
            s.Step();
            if (s.CountEvents("indicatorShown") > 0) {
                announced.push_back(s.scene.GetTime().FrameCount());
                size = static_cast<int>(LastValue(s, "torpedoVolley"));
            }
        }
        ASSERT_EQ(announced.size(), 1u);
        if (size < 2) {
            continue;
        }
        // Only one torpedo of the volley has been launched so far, so the front of the list is the
        // one just announced.
        Torpedo& first = *s.torpedoes->activated.front();
        constexpr int kPauseFrames = 150;
        // Ten frames on, both waits are running: 10 of 65 frames to the next torpedo and 10 of 193
        // to the reveal.
        s.Run(10);
        s.level->Pause();
        // The pause outlasts the 55 frames left of the volley gap. An indicator shown during it
        // would not be recorded, and the size check below would fail.
        s.Run(kPauseFrames);
        s.level->Resume();
        std::uint64_t revealed = 0;
        for (int frame = 0; frame < 64 * 5; ++frame) {
            const long shown = s.CountEvents("indicatorShown");
            s.Step();
            if (s.CountEvents("indicatorShown") > shown) {
                announced.push_back(s.scene.GetTime().FrameCount());
            }
            if (revealed == 0 && first.canMove) {
                revealed = s.scene.GetTime().FrameCount();
            }
        }
        ASSERT_EQ(announced.size(), static_cast<std::size_t>(size));
        // Both intervals grow by exactly the pause: 65 + 150 = 215 frames here and 193 + 150 = 343
        // for the reveal.
        EXPECT_EQ(announced[1] - announced[0], static_cast<std::uint64_t>(kVolleyGapFrames + kPauseFrames));
        EXPECT_EQ(revealed - announced[0], static_cast<std::uint64_t>(kWarningFrames + kPauseFrames));
        // One suitable seed is enough; the failure after the loop is reached only when no seed
        // gave a volley of two.
        return;
    }
    FAIL() << "no seed gave a volley of two";
}

TEST(TorpedoTest, ContactExplodesTheTorpedoOnceSixUnitsLeftAndTheExplosionDriftsForTwoSeconds) {
    LevelScene s(Torpedoes(2));
    s.Step();
    s.StartRun();
    // The submarine and the sonic wave at the same place: both touch the body in the same frame.
    MakeHitter(s, "Submarine", 40.0f);
    MakeHitter(s, "SonicWave", 40.0f);
    s.torpedoes->LaunchTorpedo();
    Torpedo& torpedo = *s.torpedoes->activated.front();
    SceneObject& explosion = torpedo.explosion->Object();
    ASSERT_GT(StepUntilRevealed(s, torpedo, kWarningFrames), 0);
    Vec3 lastBody = torpedo.torpedo->Position();
    // Once canMove is false the body is already back at rest, so its position is saved before each
    // step to know where the hit took place.
    while (torpedo.canMove) {
        lastBody = torpedo.torpedo->Position();
        s.Step();
    }
    // Two hitters touch the body, yet the first hit ends the flight and the second must find
    // nothing left to explode.
    EXPECT_EQ(s.CountEvents("torpedoExploded"), 1);
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, &explosion), 1);
    EXPECT_TRUE(torpedo.explosion->IsPlaying());
    // Placed 6 left of the hit point, then scrolled once with the foreground in the same frame.
    EXPECT_NEAR(explosion.Position().x, lastBody.x - 6.0f, 1.0f);
    // Strictly less, because the body's last move and the foreground scroll both shift the
    // explosion further left than the saved position minus 6.
    EXPECT_LT(explosion.Position().x, lastBody.x - 6.0f);
    EXPECT_EQ(explosion.Position().y, lastBody.y);
    EXPECT_EQ(explosion.Position().z, LevelScene::kExplosionRest.z);
    // The torpedo is idle again while its explosion plays.
    ExpectPoolInvariant(s);
    EXPECT_TRUE(s.torpedoes->activated.empty());

    // A hit on a torpedo that has already exploded changes nothing.
    torpedo.TargetHit(true);
    EXPECT_EQ(s.CountEvents("torpedoExploded"), 1);
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, &explosion), 1);

    const float placedX = explosion.Position().x;
    s.Run(64);
    EXPECT_LT(explosion.Position().x, placedX);
    // Together with the 64 frames above this makes 134 frames, or about 2.1 s, just past the
    // explosion's two seconds.
    s.Run(70);
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, &explosion), 0);
    EXPECT_FALSE(torpedo.explosionPlaying);
    EXPECT_EQ(explosion.Position(), LevelScene::kExplosionRest);
}

TEST(TorpedoTest, ResetAllDuringAnExplosionReturnsEveryTorpedoToIdle) {
    LevelScene s(Torpedoes(3));
    s.Step();
    for (int i = 0; i < 3; ++i) {
        s.torpedoes->LaunchTorpedo();
    }
    ASSERT_GT(StepUntilRevealed(s, *s.torpedoList[0], kWarningFrames), 0);
    s.Run(5);
    s.torpedoList[0]->TargetHit(true);
    // The torpedoes are now in different states, one exploding and one paused, so the reset has to
    // clear each of them.
    s.torpedoList[1]->Pause();
    ASSERT_TRUE(s.torpedoList[0]->explosionPlaying);
    s.torpedoes->ResetAll();
    EXPECT_TRUE(s.torpedoes->activated.empty());
    EXPECT_EQ(s.torpedoes->inactive.size(), 3u);
    EXPECT_FALSE(s.torpedoList[0]->explosionPlaying);
    EXPECT_FALSE(s.torpedoList[1]->paused);
    ExpectPoolInvariant(s);
    // The emitter finishes where it is.
    EXPECT_TRUE(s.torpedoList[0]->explosion->IsPlaying());
    // Four seconds outlast both the warning and the explosion. A wait that survived the reset
    // would show a body or change the lists by then.
    s.Run(64 * 4);
    ExpectPoolInvariant(s);
    EXPECT_EQ(s.CountEvents("torpedoLaunched"), 3);
}

TEST(TorpedoTest, PoolKeepsEveryTorpedoInOneListThroughManyLaunchesHitsAndResets) {
    LevelScene s(Torpedoes(3));
    s.Step();
    s.StartRun();
    // The scene's own seeded generator picks the operations too, so a failing sequence repeats
    // exactly.
    Random& random = s.scene.GetRandom();
    for (int op = 0; op < 1500; ++op) {
        Torpedo* some = s.torpedoList[static_cast<std::size_t>(random.Range(0, 3))];
        // Of eight equally likely values two launch, two hit, one resets a single torpedo, one
        // resets them all and two let time pass.
        switch (random.Range(0, 8)) {
        case 0:
        case 1:
            s.torpedoes->LaunchTorpedo();
            break;
        case 2:
        case 3: { // mostly a torpedo in flight; a hit on any other one is ignored
            const auto flying = std::find_if(s.torpedoList.begin(), s.torpedoList.end(),
                                             [](const Torpedo* t) { return t->canMove; });
            // Three times out of four the hit goes to a torpedo in flight, if there is one;
            // otherwise the random pick stays and the hit may land on an idle or warning torpedo.
            if (flying != s.torpedoList.end() && random.Range(0, 4) != 0) {
                some = *flying;
            }
            some->TargetHit(random.Range(0, 2) == 1);
            break;
        }
        case 4:
            some->ResetThis();
            break;
        case 5:
            s.torpedoes->ResetAll();
            break;
        default:
            s.Run(random.Range(1, 300));
            break;
        }
        s.Collect();
        ExpectPoolInvariant(s);
        // A failed ASSERT in the helper does not end this loop, so it is stopped here with the
        // number of the operation that broke the pool.
        if (testing::Test::HasFatalFailure()) {
            FAIL() << "after operation " << op;
        }
    }
    // These counts prove that the random mix really reached explosions, edge resets and launches
    // with an empty pool.
    EXPECT_GT(s.CountEvents("torpedoExploded"), 0);
    EXPECT_GT(s.CountEvents("edgeReset"), 0);
    EXPECT_GT(s.CountEvents("torpedoSkipped"), 0);
}

TEST(TorpedoTest, VolleyThatFindsNoIdleTorpedoSkipsItAndLaterVolleysGoOn) {
    // With a single torpedo, the second one of a volley is due after 65 frames, while the first is
    // still in its 193 frames of warning, so it finds the pool empty.
    LevelScene s(Torpedoes(1));
    s.Step();
    s.StartRun();
    int announcedAfterSkip = 0;
    for (int frame = 0; frame < 64 * 300; ++frame) {
        s.level->distance = 1500.0f;
        const long shown = s.CountEvents("indicatorShown");
        s.Step();
        // Counts only indicators shown once a skip has happened, which proves that the skip did
        // not end the volleys.
        if (s.CountEvents("torpedoSkipped") > 0 && s.CountEvents("indicatorShown") > shown) {
            ++announcedAfterSkip;
        }
        ExpectPoolInvariant(s);
    }
    EXPECT_GE(s.CountEvents("torpedoVolley"), 6);
    EXPECT_GT(s.CountEvents("torpedoSkipped"), 0);
    EXPECT_GE(announcedAfterSkip, 2);
    EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, "no idle torpedo"));
}

} // namespace
} // namespace dw
