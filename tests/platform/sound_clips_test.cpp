/*
 * Tests a store of synthesised clips, filled by recipe functions a step at a time, and the sound
 * sources that play those clips by name in a scene. The clip test counts recipe runs in a shared
 * global to see when work happens: none before StartMaking, then one run for each MakeStep that
 * returns true. The source tests share a fixture that steps a headless scene at a fixed rate, so a
 * clip's end falls on a known frame.
 */
#include "backend/headless/headless_backend.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/sound_clips.h"

#include <gtest/gtest.h>
#include <vector>

namespace dw {
namespace {

// Counts runs of both recipes, which are free functions with no state of their own; a test that
// reads it must zero it first.
int gRecipeRuns = 0;

/// Fills the third of the buffer that `step` (0 to 2) makes with step + 1.
void Thirds(std::vector<float>& samples, std::size_t step) {
    ++gRecipeRuns;
    // Rounds down, so a size that is no multiple of three leaves its last one or two samples
    // untouched.
    const std::size_t third = samples.size() / 3;
    for (std::size_t i = step * third; i < (step + 1) * third; ++i) {
        samples[i] = static_cast<float>(step + 1);
    }
}

void Ramp(std::vector<float>& samples, std::size_t /*step*/) {
    ++gRecipeRuns;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(i) / static_cast<float>(samples.size());
    }
}

TEST(SoundClipsTest, LengthsAreKnownAtOnceAndClipsAreMadeAStepAFrameOnlyOnceAsked) {
    gRecipeRuns = 0;
    SoundClips clips;
    clips.Add("blip", 0.25f, &Ramp);
    clips.Add("long", 0.3f, &Thirds, 3);
    EXPECT_TRUE(clips.Has("blip"));
    EXPECT_FLOAT_EQ(clips.LengthSec("blip"), 0.25f);
    EXPECT_FLOAT_EQ(clips.LengthSec("long"), 0.3f);
    EXPECT_EQ(clips.LengthSec("other"), 0.0f);
    EXPECT_FALSE(clips.MakeStep()) << "nothing is synthesised before a backend asks";
    EXPECT_EQ(clips.Samples("blip"), nullptr);
    EXPECT_EQ(gRecipeRuns, 0);

    clips.StartMaking();
    // "blip" was added first and has a single step, so one call completes it; "long" takes the
    // next three.
    ASSERT_TRUE(clips.MakeStep());
    const std::vector<float>* blip = clips.Samples("blip");
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(blip->size(), static_cast<std::size_t>(SoundClips::kSampleRate / 4));
    EXPECT_GT(blip->back(), 0.99f);
    for (int step = 0; step < 2; ++step) {
        ASSERT_TRUE(clips.MakeStep());
        EXPECT_EQ(clips.Samples("long"), nullptr) << "a clip is heard only once it is whole";
    }
    ASSERT_TRUE(clips.MakeStep());
    const std::vector<float>* whole = clips.Samples("long");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->front(), 1.0f);
    EXPECT_EQ((*whole)[whole->size() / 2], 2.0f);
    // Two from the end still lies in the last third when the size is one over a multiple of three.
    EXPECT_EQ((*whole)[whole->size() - 2], 3.0f);
    EXPECT_FALSE(clips.MakeStep());
    EXPECT_EQ(gRecipeRuns, 4);

    // Clips added later are made after the others, and whole buffers stay where they are.
    const float* samples = blip->data();
    for (int i = 0; i < 20; ++i) {
        clips.Add("later" + std::to_string(i), 0.01f, &Ramp);
    }
    clips.MakeAll();
    // The 4 runs so far plus one for each of the 20 new clips: whole clips are not made again.
    EXPECT_EQ(gRecipeRuns, 24);
    EXPECT_EQ(clips.Samples("blip")->data(), samples);
    EXPECT_NE(clips.Samples("later7"), nullptr);
    EXPECT_EQ(clips.Samples("missing"), nullptr);
}

/// A scene with a 0.5 s clip, a source playing it once and one looping it, stepped at a fixed 1/60 s.
struct SourceScene : testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};
    // Initialised after `scene`, which Source() uses, but before the constructor body adds "half":
    // a source may name a clip that does not exist until later.
    SoundSource& once = Source("half", false);
    SoundSource& loop = Source("half", true);

    SourceScene() { scene.Clips().Add("half", 0.5f, &Ramp); }
    SoundSource& Source(const char* clip, bool looping) {
        auto& source = scene.CreateObject(clip).AddComponent<SoundSource>();
        source.clip = clip;
        source.loop = looping;
        return source;
    }
    /// Plays both in frame 1.
    void PlayBoth() {
        runner.Step();
        once.Play();
        loop.Play();
    }
};

TEST_F(SourceScene, AClipEndsAfterItsLengthInGameTimeAndALoopPlaysOn) {
    PlayBoth();
    // Played in frame 1: 0.5 s have passed in frame 31.
    runner.RunFrames(29);
    EXPECT_TRUE(once.IsPlaying());
    runner.Step();
    EXPECT_FALSE(once.IsPlaying());
    runner.RunFrames(300);
    EXPECT_TRUE(loop.IsPlaying());
    loop.Stop();
    EXPECT_FALSE(loop.IsPlaying());
}

TEST_F(SourceScene, AReplayStartsTheClipsTimeAgain) {
    PlayBoth();
    runner.RunFrames(20);
    once.Play();
    runner.RunFrames(20);
    EXPECT_TRUE(once.IsPlaying()) << "40 frames after the first play, 20 after the second";
    EXPECT_EQ(once.PlayCount(), 2u);
    // The second play was in frame 21, so frame 51 is 30 frames, or 0.5 s, after it.
    runner.RunFrames(10);
    EXPECT_FALSE(once.IsPlaying());
}

TEST_F(SourceScene, GoingInactiveEndsAClipButNotALoop) {
    PlayBoth();
    // No frame runs between this and the checks, so the change must show at once.
    once.Object().SetActive(false);
    loop.Object().SetActive(false);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(loop.IsPlaying());
}

TEST_F(SourceScene, AnUnknownClipIsReportedOnceAndPlaysNothing) {
    SoundSource& odd = Source("kazoo", false);
    runner.Step();
    odd.Play();
    odd.Play();
    EXPECT_FALSE(odd.IsPlaying());
    EXPECT_EQ(odd.PlayCount(), 0u);
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Error, "no clip named 'kazoo'"), 1u);
}

} // namespace
} // namespace dw
