#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/temp_folder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Percentile99(const std::vector<double>& samples) {
    if (samples.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

// One full save (temp file, fsync, rename, folder fsync, and the same for the last good copy) of a store
// the size of the game's settings and progress. Each iteration changes one value so every save writes.
void BM_Preferences_Save20Keys(benchmark::State& state) {
    const dw::TempFolder temp("dw-prefs-bench");
    const std::string& folder = temp.Path();
    {
        dw::Log log;
        dw::Preferences prefs(log, folder);
        for (int i = 0; i < 7; ++i) {
            prefs.SetInt("Upgrade level " + std::to_string(i), i);
            prefs.SetFloat("Volume " + std::to_string(i), 0.1f * static_cast<float>(i));
        }
        for (int i = 0; i < 6; ++i) {
            prefs.SetString("Record holder " + std::to_string(i), "Diver number " + std::to_string(i));
        }
        // The timed saves replace files that already exist, as they do in the game.
        if (!prefs.Save()) {
            state.SkipWithError("first save failed");
        }
        int coins = 0;
        for (auto _ : state) {
            prefs.SetInt("Upgrade level 0", ++coins);
            if (!prefs.Save()) {
                state.SkipWithError("save failed");
                break;
            }
        }
    }
}

// One save per repetition, so the median and p99 over repetitions are those of single saves.
BENCHMARK(BM_Preferences_Save20Keys)
    ->Iterations(1)
    ->Repetitions(300)
    ->ComputeStatistics("p99", Percentile99)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
