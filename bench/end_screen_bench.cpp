// The frame in which the end screen comes up: it commits the missions, stores a new best distance
// and banks the run's coins, each a change of saved progress. Timed in the real scene, headless, with
// a preferences folder on the real disk that already holds the files (as in the game), so the figure
// shows what saving costs that frame; beside it, the same frame followed by the wait for its one
// coalesced write, which is what the frame would cost if it wrote on the frame thread.
#include "apps/sim/sim_run.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

/// A fresh preferences folder on the disk the game saves to (not a memory file system), or nullptr.
std::unique_ptr<dw::TempFolder> DiskFolder() {
    try {
        return std::make_unique<dw::TempFolder>("dw-end-bench", std::filesystem::current_path().string());
    } catch (const std::exception&) {
        return nullptr;
    }
}

/// Saved progress whose three missions all complete in the run below: a shield picked up in one run,
/// one pickup short of three, one mine short of five. So the end screen commits three completions
/// (progress, completion string and a new mission for each slot) beside the best distance and the coins.
void SaveMissionsNearlyDone(const std::string& prefs) {
    dw::Log log;
    dw::Preferences store(log, prefs);
    store.SetInt("Coin ammount", 1500);
    store.SetInt("Mission1", 10);
    store.SetInt("Mission2", 8);
    store.SetInt("Mission2Data", 2);
    store.SetInt("Mission3", 2);
    store.SetInt("Mission3Data", 4);
    store.SetString("Missions", "0000000000000000");
    store.Save();
}

/// A run that starts at frame 5, picks up a shield and, with no press, dives into the hazards at the
/// bottom and ends.
std::unique_ptr<dw::SimRun> CrashingRun(const std::string& prefs) {
    SaveMissionsNearlyDone(prefs);
    dw::SimOptions options;
    options.seed = 3;
    options.prefsDir = prefs;
    return std::make_unique<dw::SimRun>(options, dw::InputScript::Parse("5 start\n90 powerup Shield\n"));
}

/// The number of this frame's events of that word.
int CountEvents(dw::SimRun& run, std::string_view ev) {
    int count = 0;
    for (const dw::GameEvent& event : run.GetScene().Events().Frame()) {
        count += event.ev == ev ? 1 : 0;
    }
    return count;
}

bool EndScreenCameUp(dw::SimRun& run) {
    return CountEvents(run, "endScreen") > 0;
}

/// The number of the frame that brings the end screen up, or 0 when none does.
std::uint64_t EndScreenFrame(const std::string& prefs) {
    auto run = CrashingRun(prefs);
    for (std::uint64_t frame = 1; frame <= 20000; ++frame) {
        run->Step();
        if (EndScreenCameUp(*run)) {
            return frame;
        }
    }
    return 0;
}

void BM_Game_EndScreenFrame(benchmark::State& state) {
    const std::unique_ptr<dw::TempFolder> probe = DiskFolder();
    if (probe == nullptr) {
        state.SkipWithError("cannot create a preferences folder in the working folder");
        return;
    }
    const std::uint64_t endFrame = EndScreenFrame(probe->Path());
    if (endFrame == 0) {
        state.SkipWithError("no end screen came up");
        return;
    }
    // With 1, the frame also waits until its saves are on disk, as it would if it wrote them itself.
    const bool waitForTheDisk = state.range(0) == 1;
    state.SetLabel(waitForTheDisk ? "the frame and its write" : "the frame");
    int saveRequests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = DiskFolder();
        if (folder == nullptr) {
            state.SkipWithError("cannot create a preferences folder in the working folder");
            break;
        }
        auto run = CrashingRun(folder->Path());
        run->StepFrames(endFrame - 1);
        state.ResumeTiming();
        run->Step();
        if (waitForTheDisk) {
            run->GetScene().Prefs().WaitForSaves();
        }
        state.PauseTiming();
        if (!EndScreenCameUp(*run)) {
            state.SkipWithError("the end screen came in another frame");
        }
        saveRequests += CountEvents(*run, "save");
        run.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["save_requests"] =
        static_cast<double>(saveRequests) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Game_EndScreenFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
