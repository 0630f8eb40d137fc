/*
 * Drives VoiceMixer on plain float buffers: a test starts voices on clips held in local vectors,
 * calls Mix for a chosen number of frames and reads the samples back. Mixing is what moves time
 * on, so the frame counts decide which clips have ended, how far a glide has come and which voice
 * has played longest. ActiveVoices also counts voices that are fading out, whose handles no longer
 * play.
 */
#include "backend/sdl/voice_mixer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace dw {
namespace {

TEST(VoiceMixerTest, TheLimiterPassesQuietSamplesAndBendsLoudOnesToAtMostOne) {
    struct LimitCase {
        float in;
        bool unchanged;
    };
    // The rows -0.8 and 0.81 stand on either side of the knee, and the huge ones check that the
    // bend does not pass one.
    const LimitCase kCases[] = {{0.0f, true},  {0.3f, true},   {-0.8f, true},  {0.81f, false},
                                {1.0f, false}, {-2.0f, false}, {50.0f, false}, {-1e9f, false}};
    for (const LimitCase& c : kCases) {
        SCOPED_TRACE(c.in);
        const float out = VoiceMixer::Limit(c.in);
        if (c.unchanged) {
            EXPECT_EQ(out, c.in);
        } else {
            EXPECT_LE(std::fabs(out), 1.0f);
            EXPECT_LT(std::fabs(out), std::fabs(c.in));
            EXPECT_GT(std::fabs(out), VoiceMixer::kLimiterKnee);
        }
        EXPECT_EQ(std::signbit(out), std::signbit(c.in));
    }
    // Continuous at the knee, and it keeps order.
    EXPECT_NEAR(VoiceMixer::Limit(VoiceMixer::kLimiterKnee + 1e-4f), VoiceMixer::kLimiterKnee + 1e-4f, 1e-5f);
    EXPECT_LT(VoiceMixer::Limit(1.5f), VoiceMixer::Limit(2.0f));
    EXPECT_EQ(VoiceMixer::Limit(std::nanf("")), 0.0f);
}

TEST(VoiceMixerTest, EveryVoiceAtFullScaleStaysInsideTheRangeOnEveryChannel) {
    VoiceMixer mixer;
    const std::vector<float> loud(4096, 1.0f);
    for (std::size_t i = 0; i < VoiceMixer::kVoices; ++i) {
        ASSERT_TRUE(mixer.IsPlaying(mixer.Start(loud.data(), loud.size(), 1.0f, true)));
    }
    std::vector<float> out(2 * 1000, 0.0f);
    mixer.Mix(out.data(), 1000, 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out[i]));
        ASSERT_LE(std::fabs(out[i]), 1.0f);
        // Samples are interleaved, so i - i % 2 is the first channel of the same frame: 7 is
        // compared with 6.
        ASSERT_EQ(out[i], out[i - i % 2]) << "both channels carry the same sound";
    }
    // Silence would pass the loop above too, so this asks for real output from the first frame.
    EXPECT_GT(out[0], 0.99f);
}

TEST(VoiceMixerTest, AQuietVoiceComesOutAtItsVolumeTimesTheMasterGain) {
    VoiceMixer mixer;
    const std::vector<float> clip(100, 0.5f);
    mixer.Start(clip.data(), clip.size(), 0.5f, false);
    // The fill of -1 shows that Mix overwrites the buffer: past the clip's 100 frames the samples
    // must become 0, not stay as they were.
    std::vector<float> out(200, -1.0f);
    mixer.Mix(out.data(), 200, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f * VoiceMixer::kMasterGain);
    EXPECT_FLOAT_EQ(out[99], out[0]);
    EXPECT_EQ(out[100], 0.0f) << "a clip that does not loop ends after its length";
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(VoiceMixerTest, StopsAndVolumeChangesGlideInsteadOfJumping) {
    VoiceMixer mixer;
    const std::vector<float> clip(100000, 1.0f);
    const VoiceHandle voice = mixer.Start(clip.data(), clip.size(), 1.0f, true);
    std::vector<float> out(2048, 0.0f);
    mixer.Mix(out.data(), 64, 1);
    mixer.SetVolume(voice, 0.25f);
    mixer.Mix(out.data(), 1024, 1);
    // A full swing from 1 to 0 spread over kGlideFrames moves this far per frame; the drop to 0.25
    // must be no steeper, and 1e-6 allows for rounding.
    const float largestStep = VoiceMixer::kMasterGain / static_cast<float>(VoiceMixer::kGlideFrames) + 1e-6f;
    for (int i = 1; i < 1024; ++i) {
        ASSERT_LE(std::fabs(out[i] - out[i - 1]), largestStep) << i;
    }
    EXPECT_NEAR(out[1023], 0.25f * VoiceMixer::kMasterGain, 1e-5f);

    mixer.Stop(voice);
    // The handle dies at once, but the voice stays taken until a later Mix has faded it to zero.
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.ActiveVoices(), 1u) << "still fading";
    mixer.Mix(out.data(), 1024, 1);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_EQ(out[1023], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(VoiceMixerTest, WithEveryVoiceBusyANewClipTakesTheLongestPlayedEffectAndLoopsKeepTheirs) {
    VoiceMixer mixer;
    const std::vector<float> clip(1000, 0.1f);
    const VoiceHandle music = mixer.Start(clip.data(), clip.size(), 1.0f, true);
    mixer.Mix(std::vector<float>(900).data(), 900, 1); // the music is the longest played
    const VoiceHandle oldest = mixer.Start(clip.data(), clip.size(), 1.0f, false);
    mixer.Mix(std::vector<float>(10).data(), 10, 1);
    std::vector<VoiceHandle> others;
    while (mixer.ActiveVoices() < VoiceMixer::kVoices) {
        others.push_back(mixer.Start(clip.data(), clip.size(), 1.0f, false));
    }
    // By now the music has played 910 frames, oldest 10 and the others 0. The looping music is
    // passed over, so oldest gives up its voice.
    const VoiceHandle newest = mixer.Start(clip.data(), clip.size(), 1.0f, false);
    EXPECT_TRUE(mixer.IsPlaying(newest));
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_FALSE(mixer.IsPlaying(oldest)) << "its voice went to the newest clip";
    EXPECT_TRUE(mixer.IsPlaying(others.front()));
}

} // namespace
} // namespace dw
