// The simulator's frames per second while a run is under way, with and without
// the trace file: everything a `deepwake-sim` frame does (the input script,
// the frame, the trace line and its write).
#include "apps/sim/measured_run.h"
#include "apps/sim/sim_run.h"
#include "apps/sim/temp_folder.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr std::uint64_t kWarmUpFrames = 600;
constexpr std::uint64_t kMeasuredFrames = 20000;

void BM_Sim_FramesMidRun(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    dw::TempFolder folder("deepwake-bench");
    dw::SimOptions options;
    options.seed = 17;
    if (traced) {
        options.tracePath = folder.Path() + "/trace.jsonl";
    }
    auto run = std::make_unique<dw::SimRun>(options, dw::WeavingRun(kWarmUpFrames + kMeasuredFrames * 8));
    dw::KeepClearOfHazards(run->GetScene());
    run->StepFrames(kWarmUpFrames);
    for (auto _ : state) {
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
