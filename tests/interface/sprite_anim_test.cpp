/*
 * Steps a two-frame sprite animation and checks which texture shows and when it changes. The
 * fixture sets up the renderer and the animation, and Watch turns a number of frames into a list
 * of changes with their clock times. The tests then look at the rhythm, at switching the object
 * off and on, and at a clock that stands still.
 */
#include "backend/headless/headless_backend.h"
#include "interface/sprite_anim.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

struct Flip {
    double clock;
    std::string texture;
};

struct AnimScene : testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};
    SceneObject& object = scene.CreateObject("Blinker");
    Renderer& art = object.AddComponent<Renderer>();
    SpriteAnim& anim = object.AddComponent<SpriteAnim>();

    AnimScene() {
        // Texture and frame names are set before the first step, so the animation starts with
        // frame A on show.
        art.texture = "lit";
        anim.frameA = "lit";
        anim.frameB = "dim";
    }

    /// Runs `frames` frames and notes every change of texture with the game clock of its frame.
    std::vector<Flip> Watch(int frames) {
        std::vector<Flip> flips;
        // The comparison starts from what is showing at the call, so a change made before it is
        // not reported again.
        std::string shown = art.texture;
        for (int i = 0; i < frames; ++i) {
            runner.Step();
            if (art.texture != shown) {
                shown = art.texture;
                flips.push_back({scene.GetTime().Clock(), shown});
            }
        }
        return flips;
    }
};

TEST_F(AnimScene, FramesAlternateStartingWithFrameBEachAfterATenthOfASecondAndAFrame) {
    const std::vector<Flip> flips = Watch(60);
    // One flip takes at least 0.1 s plus a frame, about 0.117 s, so 60 frames of 1/60 s hold
    // roughly eight.
    ASSERT_GE(flips.size(), 7u);
    ASSERT_LE(flips.size(), 9u) << "slightly under ten flips a second";
    EXPECT_EQ(flips[0].texture, "dim");
    // Started in frame 1 (clock 1/60): the first flip comes 0.1 s later.
    EXPECT_NEAR(flips[0].clock, 1.0 / 60.0 + 0.1, 1.0 / 60.0);
    for (std::size_t i = 1; i < flips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(flips[i].texture, i % 2 == 0 ? "dim" : "lit");
        // The small allowance covers rounding in the subtracted clock values.
        EXPECT_GE(flips[i].clock - flips[i - 1].clock, 0.1 + 1.0 / 60.0 - 1e-9);
    }
}

TEST_F(AnimScene, AnInactiveObjectStopsFlippingAndGoesOnFromTheFrameItShowed) {
    Watch(8); // one flip: frame B shows
    ASSERT_EQ(anim.currentId, 1);
    object.SetActive(false);
    // The flag drops within the SetActive call itself, before another frame is run.
    EXPECT_FALSE(anim.canAnimate);
    runner.RunFrames(30);
    EXPECT_EQ(art.texture, "dim");
    object.SetActive(true);
    const std::vector<Flip> flips = Watch(8);
    ASSERT_EQ(flips.size(), 1u);
    // Frame B was showing, so the next flip goes to A; a restart of the order would have asked for
    // B again.
    EXPECT_EQ(flips[0].texture, "lit");
}

TEST_F(AnimScene, AStoppedClockStopsTheFlipping) {
    // Two frames get the animation going, so what follows tests a wait already begun.
    Watch(2);
    runner.SetDeltaSec(0.0f);
    EXPECT_TRUE(Watch(60).empty());
}

} // namespace
} // namespace dw
