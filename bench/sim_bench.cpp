// The simulator's frames per second while a run is under way, with and without
// the trace file: everything a `deepwake-sim` frame does (the input script,
// the frame, the trace line and its write).
#include "apps/sim/measured_run.h"
#include "apps/sim/sim_run.h"
#include "platform/temp_folder.h"
#include "run/player_manager.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// As in BM_Game_FrameMidRun: measured from a minute into a run, for a minute.
constexpr std::uint64_t kWarmUpFrames = 3600;
constexpr std::uint64_t kMeasuredFrames = 3600;

void BM_Sim_FramesMidRun(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    dw::TempFolder folder("deepwake-bench");
    dw::SimOptions options;
    options.seed = 17;
    if (traced) {
        options.tracePath = folder.Path() + "/trace.jsonl";
    }
    auto run = std::make_unique<dw::SimRun>(options, dw::WeavingRun(kWarmUpFrames + kMeasuredFrames + 1));
    // The submarine meets everything a run holds, and hazards only explode: it never sinks.
    dw::PlayerManager& player = *dw::PlayerManager::Instance();
    for (std::uint64_t frame = 0; frame < kWarmUpFrames; ++frame) {
        player.canSink = false;
        run->Step();
    }
    for (auto _ : state) {
        player.canSink = false;
        run->Step();
    }
    state.counters["frames_per_sec"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(run->Frame());
}
BENCHMARK(BM_Sim_FramesMidRun)
    ->ArgName("trace")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
