// What the game's sound costs: synthesising every clip (a step a frame once a
// sound device is open: the whole, and the largest single step, which is
// what one frame can be charged with), and mixing one audio block on the
// audio thread.
#include "content/music_loop.h"
#include "content/sound_recipes.h"
#include "platform/sound_clips.h"

#ifdef DW_HAS_SDL
#include "backend/sdl/voice_mixer.h"
#endif

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

void BM_Sound_MakeAllClips(benchmark::State& state) {
    double seconds = 0.0;
    double largestStepMs = 0.0;
    double steps = 0.0;
    for (auto _ : state) {
        dw::SoundClips clips;
        dw::AddSoundClips(clips);
        clips.StartMaking();
        steps = 0.0;
        while (true) {
            const auto start = std::chrono::steady_clock::now();
            if (!clips.MakeStep()) {
                break;
            }
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            largestStepMs = std::max(largestStepMs, spent.count());
            steps += 1.0;
        }
        benchmark::DoNotOptimize(clips.Samples(dw::SoundNames::kMusic)->data());
        seconds = 0.0;
        for (std::size_t i = 0; i < clips.Count(); ++i) {
            seconds += clips.LengthSec(clips.Name(i));
        }
    }
    state.counters["seconds_of_sound"] = seconds;
    state.counters["steps"] = steps;
    state.counters["largest_step_ms"] = largestStepMs;
}
BENCHMARK(BM_Sound_MakeAllClips)->Unit(benchmark::kMillisecond);

void BM_Sound_MakeMusic(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<float> music(static_cast<std::size_t>(dw::kMusicLengthSec * dw::SoundClips::kSampleRate),
                                 0.0f);
        for (std::size_t step = 0; step < dw::kMusicSteps; ++step) {
            dw::MusicLoop(music, step);
        }
        benchmark::DoNotOptimize(music.data());
    }
}
BENCHMARK(BM_Sound_MakeMusic)->Unit(benchmark::kMillisecond);

#ifdef DW_HAS_SDL
/// One 1024-frame stereo block (23 ms of sound at 44.1 kHz) with `voices` clips playing.
void BM_Sound_MixBlock(benchmark::State& state) {
    dw::SoundClips clips;
    dw::AddSoundClips(clips);
    clips.MakeAll();
    const std::vector<float>& music = *clips.Samples(dw::SoundNames::kMusic);
    dw::VoiceMixer mixer;
    for (int i = 0; i < state.range(0); ++i) {
        mixer.Start(music.data(), music.size(), 0.5f, true);
    }
    std::vector<float> block(2 * 1024);
    for (auto _ : state) {
        mixer.Mix(block.data(), 1024, 2);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_Sound_MixBlock)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
