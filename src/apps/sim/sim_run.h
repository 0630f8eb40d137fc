#pragma once

#include "apps/replay/replay_player.h"
#include "apps/sim/autoplayer.h"
#include "apps/sim/input_script.h"
#include "apps/sim/invariant_check.h"
#include "apps/sim/save_heavy_play.h"
#include "apps/sim/save_report.h"
#include "apps/sim/script_player.h"
#include "apps/sim/sim_analytics_provider.h"
#include "apps/sim/sim_options.h"
#include "apps/sim/trace_recorder.h"
#include "backend/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// What a run came to, for the summary line.
struct SimSummary {
    std::uint64_t frames = 0;
    float distance = 0.0f;
    std::int32_t coinsRun = 0;
    std::int32_t coins = 0;
    std::string state;
    /// --until-end only: the runs reached their end state before the cap.
    bool reachedEnd = false;
    /// The balance in the preferences file, read back after the last save; unset when it cannot be read.
    std::optional<std::int32_t> coinsOnDisk;
    /// Every save asked for reached the disk.
    bool saved = true;
    /// Why the trace could not be written whole; empty when it was (or when there is none).
    std::string traceError;
    /// The distance of each run that reached its end screen, in metres, as the end screen came up.
    std::vector<float> runDistances;
};

/// One headless run of the real game scene: builds it with the options'
/// seed, screen and preferences folder, feeds it the input script and writes
/// the trace. Input commands of frame N (press, release, key, button) reach
/// the game in frame N's input step; `start` runs at the end of frame N, as
/// the end of the pilot's start animation would; `powerup NAME` is collected
/// at the end of frame N too, as the submarine touching that pickup would
/// collect it, so its events are in frame N's trace line.
class SimRun {
  public:
    /// Throws SimError when the preferences folder, the trace file or the replay cannot be set up, or when
    /// another Deepwake uses the preferences folder.
    SimRun(const SimOptions& options, InputScript script);
    SimRun(const SimRun&) = delete;
    SimRun& operator=(const SimRun&) = delete;
    ~SimRun();

    /// Runs one frame. Throws SimError for a command that cannot be carried
    /// out (a button name no active button has, a button off the screen or
    /// covered, a start the main menu refuses).
    void Step();
    void StepFrames(std::uint64_t frames);
    /// Runs the frames the options ask for (a count, or until the end state with the safety cap), then
    /// finishes (Finish).
    SimSummary Run();
    /// Waits until every save asked for is on disk, reads the balance back from the file and closes the
    /// trace, filling those fields of `summary`.
    void Finish(SimSummary& summary);

    /// Adds script commands for the next frame, written as script lines without
    /// their frame ("button Retry", "key Escape"); throws SimError for a bad line.
    void Queue(const std::string& commands);
    /// A press (`down`) or release in the next frame at a point no button covers, as `press` and `release`
    /// lines do.
    void PressFree(bool down);
    /// The submarine touches the pool's pickup of that name ("ExtraSpeed",
    /// "Shield", "SonicWave", "Revive") wherever it is: its effect, mission
    /// event and reset follow as for a pickup met in the level. Throws
    /// SimError when the scene has no such pickup.
    void CollectPickup(std::string_view name);

    Scene& GetScene() { return *scene_; }
    HeadlessRunner& Runner() { return *runner_; }
    /// Frames run so far.
    std::uint64_t Frame() const;
    /// The run's state word: menu, starting, running, paused, crashed, sinking, revive or end.
    const char* State() const;
    SimSummary Summary() const;
    const std::string& PrefsFolder() const { return prefsFolder_; }
    /// The trace line of the latest frame (also when no trace file is written).
    const std::string& LastTraceLine() const { return trace_.LastLine(); }
    /// The run's analytics provider; none with --no-analytics.
    const SimAnalyticsProvider* Analytics() const { return analytics_.get(); }
    /// Every input command played so far (the script's and the autoplayer's), as an input script.
    const InputScript& PlayedInput() const { return script_.Script(); }
    /// Writes PlayedInput to `path`; throws SimError when it cannot be written whole.
    void SaveInput(const std::string& path) const;
    /// The autoplayer, with --bot.
    const Autoplayer* Bot() const { return bot_.get(); }

    /// A count of heap allocations that the frame's step may move (dw_thread_heap_allocations).
    using AllocationCount = std::uint64_t (*)();
    /// With --check, frames of steady play are also checked to allocate nothing, counted with `count`.
    void CountAllocationsWith(AllocationCount count) { allocationCount_ = count; }
    /// The invariant checks (--check), once the first frame has run; each frame after that is checked,
    /// and Step throws InvariantBroken when one fails.
    const InvariantCheck* Check() const { return check_.get(); }

  private:
    void OpenPreferences();
    /// --replay: the options come from the recording's start.
    void TakeReplayStart();

    SimOptions options_;
    ScriptPlayer script_;
    std::unique_ptr<TempFolder> tempFolder_; // outlives the scene, which keeps its store open
    std::string prefsFolder_;
    std::unique_ptr<SimAnalyticsProvider> analytics_; // outlives the scene that sends to it
    std::unique_ptr<SaveReport> saveReport_; // outlives the scene, whose store reports its last saves
    std::optional<SaveHeavyPlay> saveHeavy_;
    std::unique_ptr<ReplayPlayer> replay_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<HeadlessRunner> runner_;
    std::unique_ptr<Autoplayer> bot_;
    std::unique_ptr<InvariantCheck> check_;
    AllocationCount allocationCount_ = nullptr;
    TraceRecorder trace_;
    /// The distance of each run whose end screen has come up, and whether the latest frame showed one.
    std::vector<float> runDistances_;
    bool atEnd_ = false;
};

} // namespace dw
