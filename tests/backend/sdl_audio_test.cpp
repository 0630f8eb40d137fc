#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sound_bank.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(SoundBankTest, EveryClipIsAudibleBoundedAndUnknownNamesGetTheBlip) {
    SoundBank bank;
    const std::vector<float>& blip = bank.Clip("no-such-clip");
    ASSERT_FALSE(blip.empty());
    EXPECT_FALSE(bank.Knows("no-such-clip"));
    for (const char* name : {"coin", "explosion", "crash", "climb", "pickup", "shield", "speed", "wave",
                             "revive", "torpedo", "warning", "laser", "click", "music"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(bank.Knows(name));
        const std::vector<float>& clip = bank.Clip(name);
        ASSERT_FALSE(clip.empty());
        EXPECT_NE(&clip, &blip);
        float peak = 0.0f;
        for (const float s : clip) {
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.02f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_EQ(bank.Clip(name).data(), clip.data()); // made once
    }
}

TEST(SoundBankTest, MusicLoopJoinsWithoutAJump) {
    SoundBank bank;
    const std::vector<float>& music = bank.Clip("music");
    EXPECT_GT(music.size(), static_cast<std::size_t>(SoundBank::kSampleRate * 4));
    EXPECT_LT(std::fabs(music.back() - music.front()), 0.05f);
}

struct MutedAudio : testing::Test {
    Scene scene;
    SdlAudio audio{scene.GetLog(), false};
    SoundSource& Source(const char* clip, bool loop = false) {
        auto& source = scene.CreateObject(clip).AddComponent<SoundSource>();
        source.clip = clip;
        source.loop = loop;
        return source;
    }
};

TEST_F(MutedAudio, OneShotClipsEndAfterTheirLengthAndLoopsKeepPlaying) {
    SoundSource& coin = Source("coin");
    SoundSource& music = Source("music", true);
    coin.Play();
    music.Play();
    audio.Sync(scene, 0.0f);
    EXPECT_EQ(audio.ActiveVoices(), 2u);
    audio.Sync(scene, 0.1f);
    EXPECT_TRUE(coin.IsPlaying());
    for (int i = 0; i < 5; ++i) {
        audio.Sync(scene, 0.1f);
    }
    EXPECT_FALSE(coin.IsPlaying());
    for (int i = 0; i < 200; ++i) {
        audio.Sync(scene, 0.1f);
    }
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(audio.ActiveVoices(), 1u);
    music.Stop();
    audio.Sync(scene, 0.1f);
    EXPECT_EQ(audio.ActiveVoices(), 0u);
}

TEST_F(MutedAudio, ReplayRestartsAndDeactivationEndsAOneShot) {
    SoundSource& explosion = Source("explosion");
    explosion.Play();
    audio.Sync(scene, 0.0f);
    for (int i = 0; i < 6; ++i) {
        audio.Sync(scene, 0.1f);
        explosion.Play(); // played again before it ends: still playing after its first length
    }
    EXPECT_TRUE(explosion.IsPlaying());
    explosion.Object().SetActive(false);
    audio.Sync(scene, 0.0f);
    EXPECT_FALSE(explosion.IsPlaying());
    EXPECT_EQ(audio.ActiveVoices(), 0u);
}

TEST_F(MutedAudio, UnknownClipIsReportedOnceAndPlaysTheBlip) {
    SoundSource& odd = Source("kazoo");
    odd.Play();
    audio.Sync(scene, 0.0f);
    odd.Play();
    audio.Sync(scene, 0.0f);
    EXPECT_EQ(audio.ActiveVoices(), 1u);
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Info, "no clip named 'kazoo'"), 1u);
}

TEST(SdlAudioTest, DeviceOrMutedFallbackStartsWithAtMostOneWarning) {
    Scene scene;
    SdlAudio audio(scene.GetLog());
    auto& source = scene.CreateObject("Music").AddComponent<SoundSource>();
    source.clip = "music";
    source.loop = true;
    source.volume = 0.5f;
    source.Play();
    audio.Sync(scene, 1.0f / 60.0f);
    EXPECT_EQ(audio.ActiveVoices(), 1u);
    EXPECT_LE(scene.GetLog().CountOf(LogLevel::Warning, "Sound:"), 1u);
    EXPECT_EQ(audio.IsOpen(), scene.GetLog().CountOf(LogLevel::Warning, "Sound:") == 0);
}

} // namespace
} // namespace dw
