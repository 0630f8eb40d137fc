// One frame of the whole game scene in the middle of a run: its time and its
// heap allocations once the run is under way.
#include "alloc_counter.h"
#include "apps/sim/sim_run.h"
#include "content/scene_layers.h"
#include "level/level_generator.h"
#include "platform/collider.h"
#include "run/player_manager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr std::uint64_t kWarmUpFrames = 3600; // a minute of running at 60 frames a second
constexpr std::uint64_t kMeasuredFrames = 3600;

/// The real scene a minute into a run, with the submarine weaving up and down
/// through the whole measurement and its hull meeting only the first-group
/// trigger, so that it never crashes.
std::unique_ptr<dw::SimRun> MidRun() {
    dw::SimOptions options;
    options.seed = 17;
    dw::InputScript script;
    script.Add({5, dw::ScriptAction::Start, "", dw::Key::Space, 0});
    auto run = std::make_unique<dw::SimRun>(options, std::move(script));
    dw::PlayerManager::Instance()->Object().GetComponent<dw::BoxCollider>()->mask =
        dw::LayerBit(dw::SceneLayers::kRunTrigger);
    // Presses below the middle of the screen, where no button is.
    const dw::Vec2 point{640.0f, 216.0f};
    for (std::uint64_t frame = 120; frame < kWarmUpFrames + kMeasuredFrames * 2; frame += 90) {
        run->Runner().Backend().Schedule(frame, {dw::InputEvent::Kind::MouseDown, point});
        run->Runner().Backend().Schedule(frame + 40, {dw::InputEvent::Kind::MouseUp, point});
    }
    run->StepFrames(kWarmUpFrames);
    return run;
}

void BM_Game_FrameMidRun(benchmark::State& state) {
    auto run = MidRun();
    dw::HeadlessRunner& runner = run->Runner();
    for (auto _ : state) {
        runner.Step();
    }
    benchmark::DoNotOptimize(dw::LevelGenerator::Instance()->distance);
    state.counters["active_elements"] = static_cast<double>(dw::LevelGenerator::Instance()->activeElements.size());
}
BENCHMARK(BM_Game_FrameMidRun)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_Game_FrameAllocations(benchmark::State& state) {
    auto run = MidRun();
    dw::HeadlessRunner& runner = run->Runner();
    const std::uint64_t before = dw_bench_allocations();
    for (auto _ : state) {
        runner.Step();
    }
    const std::uint64_t allocations = dw_bench_allocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Game_FrameAllocations)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

} // namespace
