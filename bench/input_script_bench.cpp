// Loading an input script of 150,000 lines written in rising and in falling frame order: the two
// should cost about the same.
#include "apps/sim/input_script.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kLines = 150000;

std::string Script(bool rising) {
    std::string text;
    for (int i = 1; i <= kLines; ++i) {
        const int frame = rising ? i : kLines + 1 - i;
        text += std::to_string(frame) + (i % 2 == 0 ? " press\n" : " release\n");
    }
    return text;
}

void BM_InputScript_Parse(benchmark::State& state) {
    const std::string text = Script(state.range(0) == 1);
    for (auto _ : state) {
        const dw::InputScript script = dw::InputScript::Parse(text);
        benchmark::DoNotOptimize(script.Commands().data());
    }
    state.SetLabel(state.range(0) == 1 ? "rising frames" : "falling frames");
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_InputScript_Parse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
