/*
 * Runs sound sources against three kinds of audio: a driver that does not exist, SDL's dummy
 * driver, and audio muted on purpose. The SDL_AUDIODRIVER variable, the audio flag and the clips
 * have to be set before StartBackend, which opens the device. After that the tests step frames and
 * compare what the sources report with the voices the backend plays and the warnings it logs.
 */
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_backend.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "sdl_test_window.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

void Tone(std::vector<float>& samples, std::size_t /*step*/) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A quiet ramp from 0 to just under 0.2 that starts over every 100 samples; sample 50 is
        // 0.1.
        samples[i] = 0.2f * static_cast<float>(i % 100) / 100.0f;
    }
}

struct SdlAudioTest : SdlTestWindow {
    SoundSource& Source(const char* clip, bool loop = false) {
        auto& source = scene->CreateObject(clip).AddComponent<SoundSource>();
        source.clip = clip;
        source.loop = loop;
        return source;
    }
    void AddClips() {
        scene->Clips().Add("beep", 0.25f, &Tone);
        scene->Clips().Add("loop", 1.0f, &Tone);
    }
};

TEST_F(SdlAudioTest, WithoutAnAudioDeviceTheGameWarnsOnceAndSourcesStillEndOnTime) {
    ScopedEnv noDevice("SDL_AUDIODRIVER", "deepwake-no-such-driver");
    audio = true;
    AddClips();
    StartBackend();
    EXPECT_FALSE(backend->Audio().IsOpen());
    EXPECT_FALSE(scene->Clips().IsMaking()) << "nothing to synthesise for a muted game";

    SoundSource& beep = Source("beep");
    SoundSource& loop = Source("loop", true);
    runtime->StepFrame(1.0f / 60.0f);
    beep.Play();
    loop.Play();
    // 14 frames last about 0.233 s, just short of the 0.25 s beep. The 60 that follow bring it to
    // about 1.23 s, which is also past the loop's length of 1 s.
    for (int frame = 0; frame < 14; ++frame) {
        runtime->StepFrame(1.0f / 60.0f);
    }
    EXPECT_TRUE(beep.IsPlaying());
    for (int frame = 0; frame < 60; ++frame) {
        runtime->StepFrame(1.0f / 60.0f);
    }
    EXPECT_FALSE(beep.IsPlaying()) << "a 0.25 s clip ends after its length with no device";
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_EQ(backend->Audio().ActiveVoices(), 0u);
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Warning, "Sound: no audio device"), 1u);
    // Same count as the line above, so the device warning is the only one about sound.
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Warning, "Sound:"), 1u);
    EXPECT_TRUE(scene->GetLog().Contains(LogLevel::Warning, "the game runs muted"));
}

TEST_F(SdlAudioTest, WithADeviceClipsAreMadeAStepAFrameAndALoopPlayedEarlyStartsOnceItsClipIsWhole) {
    ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
    audio = true;
    AddClips();
    StartBackend();
    ASSERT_TRUE(backend->Audio().IsOpen()) << "SDL's dummy audio driver opens without a sound card";
    EXPECT_TRUE(scene->Clips().IsMaking());
    EXPECT_EQ(scene->Clips().Samples("beep"), nullptr) << "nothing is made before the first frame";

    SoundSource& loop = Source("loop", true);
    SoundSource& unheard = Source("beep");
    // One clip is made per frame in the order added: beep in this frame, loop in the next.
    runtime->StepFrame(1.0f / 60.0f);
    EXPECT_NE(scene->Clips().Samples("beep"), nullptr);
    EXPECT_EQ(scene->Clips().Samples("loop"), nullptr);
    loop.Play();
    unheard.Play();
    // Switched off after Play but before the next frame, so its finished clip must still get no
    // voice.
    unheard.Object().SetActive(false);
    runtime->StepFrame(1.0f / 60.0f);
    EXPECT_EQ(backend->Audio().ActiveVoices(), 0u) << "the loop's clip was not whole yet";
    // The loop's clip became whole during the frame before, after Play had been called, so its
    // voice starts here without a second call.
    runtime->StepFrame(1.0f / 60.0f);
    EXPECT_EQ(backend->Audio().ActiveVoices(), 1u) << "the loop plays; the inactive object's clip does not";
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Warning, "Sound:"), 0u);
}

TEST(SdlAudioMutedTest, AMutedAudioIgnoresTheScene) {
    Scene scene;
    scene.Clips().Add("beep", 0.25f, &Tone);
    scene.Clips().MakeAll();
    SdlAudio muted(scene.GetLog(), false);
    auto& source = scene.CreateObject("Beep").AddComponent<SoundSource>();
    source.clip = "beep";
    // The clip is already made and the source is there, so the silence comes from the muted audio
    // and not from missing samples.
    muted.Sync(scene);
    EXPECT_FALSE(muted.IsOpen());
    EXPECT_EQ(muted.ActiveVoices(), 0u);
    EXPECT_EQ(scene.GetLog().Count(), 0u) << "muted on purpose: no warning";
}

} // namespace
} // namespace dw
