#include "content/music_loop.h"
#include "content/sound_recipes.h"
#include "platform/sound_clips.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

/// Every clip of the game, synthesised.
const SoundClips& Clips() {
    static const SoundClips clips = [] {
        SoundClips made;
        AddSoundClips(made);
        made.MakeAll();
        return made;
    }();
    return clips;
}

TEST(SoundRecipesTest, EveryClipIsFiniteAudibleAndLeavesHeadroom) {
    const SoundClips& clips = Clips();
    ASSERT_GE(clips.Count(), 14u);
    for (std::size_t i = 0; i < clips.Count(); ++i) {
        const std::string& name = clips.Name(i);
        SCOPED_TRACE(name);
        const std::vector<float>& samples = *clips.Samples(name);
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(std::lround(
                                      clips.LengthSec(name) * static_cast<float>(SoundClips::kSampleRate))));
        float peak = 0.0f;
        for (const float sample : samples) {
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::fabs(sample));
        }
        EXPECT_GT(peak, 0.05f) << "too quiet to hear";
        // Several clips sound at once in a busy moment: none takes the whole range alone.
        EXPECT_LE(peak, 0.9f);
        // Clips start from silence, so a start never clicks.
        EXPECT_LT(std::fabs(samples.front()), 0.01f);
    }
}

TEST(SoundRecipesTest, EffectsFadeToSilenceBeforeTheirEnd) {
    const SoundClips& clips = Clips();
    for (std::size_t i = 0; i < clips.Count(); ++i) {
        const std::string& name = clips.Name(i);
        if (name == SoundNames::kMusic) {
            continue;
        }
        SCOPED_TRACE(name);
        const std::vector<float>& samples = *clips.Samples(name);
        EXPECT_LT(std::fabs(samples.back()), 0.01f);
    }
}

TEST(SoundRecipesTest, TheMusicLoopJoinsItsStartWithoutAJump) {
    const std::vector<float>& music = *Clips().Samples(SoundNames::kMusic);
    ASSERT_GE(music.size(), static_cast<std::size_t>(SoundClips::kSampleRate * 15));
    // The seam is judged against the loop's own steepest steps and bends.
    float steepest = 0.0f;
    float sharpest = 0.0f;
    for (std::size_t i = 2; i < music.size(); ++i) {
        steepest = std::max(steepest, std::fabs(music[i] - music[i - 1]));
        sharpest = std::max(sharpest, std::fabs(music[i] - 2.0f * music[i - 1] + music[i - 2]));
    }
    const std::size_t n = music.size();
    const float seamStep = std::fabs(music[0] - music[n - 1]);
    const float seamBend = std::fabs(music[0] - 2.0f * music[n - 1] + music[n - 2]);
    EXPECT_LE(seamStep, steepest);
    EXPECT_LE(seamBend, sharpest);
    EXPECT_LT(seamStep, 0.02f);

    // No offset that would thump when the music starts or stops.
    double sum = 0.0;
    for (const float sample : music) {
        sum += sample;
    }
    EXPECT_LT(std::fabs(sum / static_cast<double>(n)), 0.005);
}

} // namespace
} // namespace dw
