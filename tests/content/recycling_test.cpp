/*
 * Plays long runs of the level and inspects it after each frame for lost or doubled pieces and for
 * open seams. LevelWatch notes the full membership of each pool when it is built, then compares it
 * with the live idle and active lists and measures how neighbouring layer pieces meet. The tests
 * step the run, call Check and stop at the first problem, while event counts show that enough
 * recycling took place for the result to mean something. The watch has to be built before the
 * scripted start puts pieces into play.
 */
#include "game_fixture.h"
#include "level/power_up.h"
#include "level/power_up_main.h"
#include "level/torpedo.h"
#include "level/torpedo_main.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

/// Watches the level every frame: the pools' lists and the seams between consecutive layer pieces.
class LevelWatch {
  public:
    LevelWatch() {
        const LevelGenerator& level = *LevelGenerator::Instance();
        // The idle lists are copied as the complete membership, so every layer piece and obstacle
        // group must still be idle here. One already in play would be missing from the reference
        // for the whole run.
        layers_ = {level.secondLayer, level.thirdLayer, level.fourthLayer};
        groups_ = level.obstacles;
        // The pools fill their lists from their children at scene start.
        for (const SceneObject* child : level.powerUpMain->Object().Children()) {
            powerUps_.push_back(child->GetComponent<PowerUp>());
        }
        for (const SceneObject* child : level.torpedoMain->Object().Children()) {
            torpedoes_.push_back(child->GetComponent<Torpedo>());
        }
    }

    /// A description of the first thing wrong in this frame, or empty.
    std::string Check() {
        const LevelGenerator& level = *LevelGenerator::Instance();
        // These point at the live lists, so each check sees the current state. The order far,
        // middle, near is shared with kTags, layers_, kRates and smallestOverlap_, which are all
        // read with the same index.
        const std::vector<SceneObject*>* idle[] = {&level.secondLayer, &level.thirdLayer, &level.fourthLayer};
        const char* kTags[] = {"SecondLayer", "ThirdLayer", "FourthLayer"};
        for (std::size_t layer = 0; layer < 3; ++layer) {
            std::vector<SceneObject*> active = OfTag(level.activeElements, kTags[layer]);
            std::string problem = test::CheckPool(kTags[layer], layers_[layer], *idle[layer], active);
            if (!problem.empty()) {
                return problem;
            }
            if (active.size() > 2) {
                return std::string(kTags[layer]) + ": " + std::to_string(active.size()) + " pieces in play";
            }
            // The seam loop compares each piece with the one to its left, so the pieces must be in
            // order of x, whatever their order in activeElements.
            std::sort(active.begin(), active.end(), [](const SceneObject* a, const SceneObject* b) {
                return a->Position().x < b->Position().x;
            });
            for (std::size_t i = 1; i < active.size(); ++i) {
                // Negative when the pieces overlap: if the left one ends at 10.0 and the next
                // begins at 9.8, the gap is -0.2 and 0.2 is recorded as overlap.
                const float gap = test::ArtSpan(*active[i]).left - test::ArtSpan(*active[i - 1]).right;
                if (gap > 1e-3f) {
                    return std::string(kTags[layer]) + ": a gap of " + std::to_string(gap) + " units";
                }
                smallestOverlap_[layer] = std::min(smallestOverlap_[layer], -gap);
                // The opaque middle and near pictures continue across the seam, up to one frame's travel.
                const float shift = PictureShift(*active[i - 1], *active[i]);
                // The allowance grows with speed and frame time. For the near layer at factor 3
                // and 1/20 s it is 100 * 3 * 0.05 = 15 units, plus 0.01 for rounding.
                if (layer > 0 && shift > kRates[layer] * level.scrollSpeed * LastDelta() + 1e-2f) {
                    return std::string(kTags[layer]) + ": the picture jumps by " + std::to_string(shift) +
                           " units at a seam";
                }
            }
        }
        const std::vector<SceneObject*> groups = OfTag(level.activeElements, "Obstacles");
        if (groups.size() > 2) {
            return std::to_string(groups.size()) + " obstacle groups in play";
        }
        // The remaining pools are checked in turn, each only if the one before was in order, so
        // the first problem is the one reported.
        std::string problem = test::CheckPool("obstacles", groups_, level.obstacles, groups);
        if (problem.empty()) {
            problem = test::CheckPool("pickups", powerUps_, level.powerUpMain->inactive,
                                      level.powerUpMain->activated);
        }
        if (problem.empty()) {
            problem = test::CheckPool("torpedoes", torpedoes_, level.torpedoMain->inactive,
                                      level.torpedoMain->activated);
        }
        return problem;
    }

    /// The least art shared at a seam, per layer, over all checks.
    const std::array<float, 3>& SmallestOverlap() const { return smallestOverlap_; }

  private:
    // Scroll rates of the three layers in world units a second at a speed factor of 1.
    static constexpr float kRates[] = {12.5f, 37.5f, 100.0f};

    static float LastDelta() { return Scene::Current()->GetTime().DeltaTime(); }

    /// How far (world units) the successor's picture is out of step with its predecessor's where it begins.
    static float PictureShift(const SceneObject& before, const SceneObject& after) {
        const Renderer& a = *before.Child("Art")->GetComponent<Renderer>();
        const Renderer& b = *after.Child("Art")->GetComponent<Renderer>();
        const float x = test::ArtSpan(after).left;
        const test::Span spanA = test::ArtSpan(before);
        // The predecessor's texture phase at the successor's left edge, in repeats. With a span of
        // 0 to 100, offset 0.25, tiling 2 and x at 95, it is 0.25 + 0.95 * 2 = 2.15.
        const float phaseA =
            a.textureOffset.x + (x - spanA.left) / (spanA.right - spanA.left) * a.textureTiling.x;
        const float phaseB = b.textureOffset.x;
        const float cycles = phaseA - phaseB;
        const float repeatWidth = (spanA.right - spanA.left) / a.textureTiling.x;
        // Whole repeats look alike, so only the distance to the nearest whole number counts.
        // Against 2.15, a successor offset of 0.15 gives no shift; 0.20 gives 1.95 cycles, and
        // 0.05 of a 50 unit repeat is 2.5 units.
        return std::fabs(cycles - std::round(cycles)) * repeatWidth;
    }

    static std::vector<SceneObject*> OfTag(const std::vector<SceneObject*>& list, const char* tag) {
        std::vector<SceneObject*> found;
        for (SceneObject* object : list) {
            if (object->Tag() == tag) {
                found.push_back(object);
            }
        }
        return found;
    }

    std::array<std::vector<SceneObject*>, 3> layers_;
    std::vector<SceneObject*> groups_;
    std::vector<PowerUp*> powerUps_;
    std::vector<Torpedo*> torpedoes_;
    // Starts far above any real overlap so that the first seam measured replaces it.
    std::array<float, 3> smallestOverlap_{1e9f, 1e9f, 1e9f};
};

// Counts one frame's events, so the tests call it after each step and add up the results.
int CountEvents(const Scene& scene, std::string_view ev, std::string_view tag) {
    int count = 0;
    for (const GameEvent& event : const_cast<Scene&>(scene).Events().Frame()) {
        count += event.ev == ev && event.tag == tag ? 1 : 0;
    }
    return count;
}

TEST(RecyclingTest, TenMinuteRunKeepsEveryPieceInOneListAndNoSeamOpens) {
    auto run = test::MakeRun(test::TestOptions(1280, 720, 1.0f / 60.0f, 11), "5 start\n");
    Scene& scene = run->GetScene();
    test::MakeSubmarineUntouchable(scene);
    LevelWatch watch;
    int groupSpawns = 0;
    int layerRecycles = 0;
    std::size_t pickupsInPlay = 0;
    std::size_t torpedoesInPlay = 0;
    // 36000 steps of 1/60 s make the ten minutes.
    for (int frame = 0; frame < 36000; ++frame) {
        run->Step();
        const std::string problem = watch.Check();
        if (!problem.empty()) {
            FAIL() << "frame " << run->Frame() << ": " << problem;
        }
        groupSpawns += CountEvents(scene, "spawn", "Obstacles");
        layerRecycles += CountEvents(scene, "recycle", "FourthLayer");
        const LevelGenerator& level = *LevelGenerator::Instance();
        pickupsInPlay = std::max(pickupsInPlay, level.powerUpMain->activated.size());
        torpedoesInPlay = std::max(torpedoesInPlay, level.torpedoMain->activated.size());
    }
    std::printf("speed factor %.2f after ten minutes; least overlap far %.2f, middle %.2f, near %.2f\n",
                static_cast<double>(LevelGenerator::Instance()->scrollSpeed),
                static_cast<double>(watch.SmallestOverlap()[0]),
                static_cast<double>(watch.SmallestOverlap()[1]),
                static_cast<double>(watch.SmallestOverlap()[2]));
    const LevelGenerator& level = *LevelGenerator::Instance();
    // A run that stalled would have no seams to fail on, so speed, spawns, recycles and the peak
    // numbers in play must show that the pools were really worked.
    EXPECT_GT(level.scrollSpeed, 3.0f) << "the run reached the fastest speeds";
    EXPECT_GT(groupSpawns, 100);
    EXPECT_GT(layerRecycles, 100);
    EXPECT_GE(pickupsInPlay, 1u);
    EXPECT_GE(torpedoesInPlay, 2u);
    EXPECT_FALSE(scene.GetLog().Contains(LogLevel::Warning, "has no idle piece left"));
    // Stricter than Check, which lets a gap of up to 0.001 pass: such a gap is recorded as a
    // negative overlap and fails here.
    for (const float overlap : watch.SmallestOverlap()) {
        EXPECT_GE(overlap, 0.0f);
    }
}

TEST(RecyclingTest, SeamsHoldAtExtraSpeedOnTheSlowestFrameRate) {
    // The windowed game steps at most 1/20 s; Extra Speed holds the factor at 3.
    auto run = test::MakeRun(test::TestOptions(2340, 1080, 1.0f / 20.0f, 5), "2 start\n");
    Scene& scene = run->GetScene();
    test::MakeSubmarineUntouchable(scene);
    LevelWatch watch;
    // The script starts the run at frame 2, so three steps put it under way before the effect is
    // set off.
    run->StepFrames(3);
    LevelGenerator& level = *LevelGenerator::Instance();
    level.ExtraSpeedEffect();
    // Set after the effect is triggered, so the watch sees the top factor from the first checked
    // frame. The check after the loop confirms that it held for all 6000 steps, five minutes of
    // game time.
    level.scrollSpeed = 3.0f;
    int layerSpawns = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        run->Step();
        const std::string problem = watch.Check();
        if (!problem.empty()) {
            FAIL() << "frame " << run->Frame() << ": " << problem;
        }
        for (const char* tag : {"SecondLayer", "ThirdLayer", "FourthLayer"}) {
            layerSpawns += CountEvents(scene, "spawn", tag);
        }
    }
    EXPECT_FLOAT_EQ(level.scrollSpeed, 3.0f);
    // Spawns of all three layers together.
    EXPECT_GT(layerSpawns, 400);
    std::printf("least overlap at factor 3 and 20 frames a second: far %.2f, middle %.2f, near %.2f\n",
                static_cast<double>(watch.SmallestOverlap()[0]),
                static_cast<double>(watch.SmallestOverlap()[1]),
                static_cast<double>(watch.SmallestOverlap()[2]));
}

} // namespace
} // namespace dw
