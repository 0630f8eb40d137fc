// One frame of the whole game scene in the middle of a run, with torpedoes,
// pickups and the sonic wave in play: its time and its heap allocations once
// the run is under way.
#include "apps/heap_count/alloc_counter.h"
#include "apps/sim/measured_run.h"
#include "apps/sim/sim_run.h"
#include "content/pickup_contact.h"
#include "level/level_generator.h"
#include "level/power_up_main.h"
#include "level/torpedo_main.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace {

constexpr std::uint64_t kWarmUpFrames = 3600; // a minute of running at 60 frames a second
constexpr std::uint64_t kMeasuredFrames = 3600;
/// Frames between extra torpedo launches and pickups, and between sonic waves.
constexpr std::uint64_t kHazardEvery = 60;
constexpr std::uint64_t kWaveEvery = 300;

/// Keeps more in play than the level's own random intervals do: a torpedo every second while
/// at least three wait idle (one more volley always finds its torpedoes), a pickup every second
/// while two wait idle, and a sonic wave every five seconds.
void PutInPlay(dw::SimRun& run) {
    const std::uint64_t frame = run.Frame();
    dw::LevelGenerator& level = *dw::LevelGenerator::Instance();
    if (frame % kHazardEvery == 0) {
        if (level.torpedoMain->inactive.size() >= 4) {
            level.torpedoMain->LaunchTorpedo();
        }
        if (level.powerUpMain->inactive.size() >= 2) {
            level.powerUpMain->GeneratePowerUp(level.SpeedMultiplier());
        }
    }
    if (frame % kWaveEvery == 0) {
        dw::CollectPickup(run.GetScene(), "SonicWave");
    }
}

/// The real scene a minute into a run, with the submarine weaving up and down
/// through the whole measurement and its hull meeting only the first-group
/// trigger, so that it never crashes.
std::unique_ptr<dw::SimRun> MidRun() {
    dw::SimOptions options;
    options.seed = 17;
    dw::InputScript script;
    script.Add({5, dw::ScriptAction::Start, "", dw::Key::Space, 0});
    auto run = std::make_unique<dw::SimRun>(options, std::move(script));
    dw::KeepClearOfHazards(run->GetScene());
    // Presses below the middle of the screen, where no button is.
    const dw::Vec2 point{640.0f, 216.0f};
    for (std::uint64_t frame = 120; frame < kWarmUpFrames + kMeasuredFrames * 2; frame += 90) {
        run->Runner().Backend().Schedule(frame, {dw::InputEvent::Kind::MouseDown, point});
        run->Runner().Backend().Schedule(frame + 40, {dw::InputEvent::Kind::MouseUp, point});
    }
    for (std::uint64_t frame = 0; frame < kWarmUpFrames; ++frame) {
        PutInPlay(*run);
        run->Runner().Step();
    }
    return run;
}

void BM_Game_FrameMidRun(benchmark::State& state) {
    auto run = MidRun();
    dw::HeadlessRunner& runner = run->Runner();
    for (auto _ : state) {
        if (run->Frame() % kHazardEvery == 0) {
            state.PauseTiming();
            PutInPlay(*run);
            state.ResumeTiming();
        }
        runner.Step();
    }
    benchmark::DoNotOptimize(dw::LevelGenerator::Instance()->distance);
    const dw::LevelGenerator& level = *dw::LevelGenerator::Instance();
    state.counters["active_elements"] = static_cast<double>(level.activeElements.size());
    state.counters["torpedoes_in_play"] = static_cast<double>(level.torpedoMain->activated.size());
    state.counters["pickups_in_play"] = static_cast<double>(level.powerUpMain->activated.size());
}
BENCHMARK(BM_Game_FrameMidRun)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_Game_FrameAllocations(benchmark::State& state) {
    auto run = MidRun();
    dw::HeadlessRunner& runner = run->Runner();
    const std::uint64_t before = dw_heap_allocations();
    for (auto _ : state) {
        PutInPlay(*run);
        runner.Step();
    }
    const std::uint64_t allocations = dw_heap_allocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Game_FrameAllocations)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

} // namespace
