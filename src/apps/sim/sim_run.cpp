/*
 * Builds one game scene without a window, drives it frame by frame and sums up what came of it.
 * The constructor settles the options, folder and preferences before it builds the scene. Step
 * then feeds input in, runs one frame and afterwards looks at the result for the trace, the end
 * screen and the checks. Run repeats Step for a fixed count or until enough runs have ended, takes
 * a Summary and hands it to Finish. The optional parts (replay, bot, analytics, checks) are null
 * or unset when not asked for, and Step tests each before use.
 */
#include "apps/sim/sim_run.h"

#include "apps/sim/sim_error.h"
#include "content/game_scene.h"
#include "content/pickup_contact.h"
#include "level/level_generator.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/shown_text.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"
#include "services/house_ad_provider.h"
#include "services/kestrune_event_manager.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace dw {

// Members are initialised in the order the header declares them, so replay_ has to stay declared
// before trace_ for the order below to hold.
SimRun::SimRun(const SimOptions& options, InputScript script)
    : options_(options), script_(std::move(script)),
      // Read before the trace opens: a replay refused leaves no trace file behind.
      replay_(options.replayPath.empty() ? nullptr
                                         : std::make_unique<ReplayPlayer>(ReadReplay(options.replayPath))),
      trace_(options.tracePath) {
    // Has to come before everything below, which reads the seed, screen size and analytics
    // settings that the recording replaces.
    if (replay_) {
        TakeReplayStart();
    }
    if (options_.prefsDir.empty()) {
        tempFolder_ = std::make_unique<TempFolder>("deepwake-sim");
        prefsFolder_ = tempFolder_->Path();
        // The recorded progress goes only into a temporary folder, and before the scene exists, so
        // that the game starts from it. A folder named in the options keeps its own contents.
        if (replay_) {
            WriteStartProgress(prefsFolder_, replay_->Start().progress);
        }
    } else {
        prefsFolder_ = options_.prefsDir;
    }
    if (!options_.saveReportPath.empty()) {
        saveReport_ = std::make_unique<SaveReport>(options_.saveReportPath);
    }
    if (options_.saveHeavy) {
        saveHeavy_.emplace(options_.seed);
    }
    scene_ = std::make_unique<Scene>(SceneConfig{options_.seed, prefsFolder_, false});
    OpenPreferences();
    scene_->GetScreen() = Screen{options_.screenWidth, options_.screenHeight};
    BuildGameScene(*scene_);
    if (!options_.noAnalytics) {
        analytics_ = std::make_unique<SimAnalyticsProvider>(options_.analyticsReadyFrame);
        KestruneEventManager::Instance()->provider = analytics_.get();
    }
    scene_->FindComponent<HouseAdProvider>()->faults = options_.adFaults;
    runner_ = std::make_unique<HeadlessRunner>(*scene_, options_.dtSec);
    if (options_.bot) {
        bot_ = std::make_unique<Autoplayer>(*scene_, options_.botSkill, options_.seed);
    }
}

void SimRun::TakeReplayStart() {
    const ReplayStart& start = replay_->Start();
    if (replay_->IsCutShort()) {
        Log::PrintLine(LogLevel::Warning, "Replay " + ShownPath(options_.replayPath) +
                                              " ends without its end mark (the game did not exit normally): "
                                              "playing the " +
                                              std::to_string(replay_->Frames()) + " whole frames it holds");
    }
    // Writing the recording's values over options_ lets the rest of the constructor and Run work
    // without knowing about replays.
    options_.seed = start.seed;
    options_.screenWidth = start.width;
    options_.screenHeight = start.height;
    options_.adFaults = start.adFaults;
    options_.noAnalytics = !start.analytics;
    // A check that never succeeded in the recorded run never does here either.
    const std::uint64_t ready = replay_->AnalyticsReadyFrame();
    // A recorded 0 becomes 18446744073709551615, a frame no run gets to, while 120 stays 120.
    options_.analyticsReadyFrame = ready > 0 ? ready : std::numeric_limits<std::uint64_t>::max();
    options_.frames = replay_->Frames();
}

// Only PreferencesInUse is turned into SimError; other exceptions pass through. The observer is
// null when no save report was asked for.
void SimRun::OpenPreferences() {
    try {
        scene_->Prefs().SetSaveObserver(saveReport_.get());
    } catch (const PreferencesInUse& error) {
        throw SimError(error.what());
    }
}

// Members go in reverse order of declaration: the checks, bot and runner, which were given the
// scene, go before it, and the save report, analytics provider and temporary folder go after it.
SimRun::~SimRun() = default;

std::uint64_t SimRun::Frame() const {
    return scene_->GetTime().FrameCount();
}

const char* SimRun::State() const {
    // Makes the Instance() call that follows answer for this run's scene.
    scene_->MakeCurrent();
    return LevelManager::Instance()->StateWord();
}

void SimRun::Step() {
    // The clock has not advanced yet, so the frame about to run is one ahead: after 41 frames this
    // is 42.
    const std::uint64_t frame = Frame() + 1;
    if (replay_) {
        runner_->SetDeltaSec(replay_->BeforeFrame(*scene_, frame));
    }
    // The bot's commands join the script instead of acting on the scene directly, so they are
    // played by the same BeforeFrame below and show up in PlayedInput.
    if (bot_) {
        for (const ScriptCommand& command : bot_->Decide(frame, options_.dtSec)) {
            script_.Add(command);
        }
    }
    script_.BeforeFrame(*scene_, frame);
    if (analytics_) {
        analytics_->BeforeFrame(frame);
    }
    // The counter is read right before and right after the runner's step, which leaves out
    // allocations by the script, the bot and the trace. Readings of 1000 and 1003 give 3.
    const std::uint64_t allocationsBefore = allocationCount_ ? allocationCount_() : 0;
    runner_->Step();
    const std::uint64_t stepAllocations = allocationCount_ ? allocationCount_() - allocationsBefore : 0;
    script_.AfterFrame(*scene_, frame);
    if (saveHeavy_) {
        saveHeavy_->AfterFrame(*this);
    }
    // Saves asked for after the frame's own end (by the lines above) go to the writer in this frame too.
    scene_->StartRequestedSaves();
    trace_.Record(*scene_);
    const bool atEnd = LevelManager::Instance()->State() == ScreenState::End;
    // Counts a run on the first frame of its end screen only. If the screen stays up for frames
    // 900 to 1000, one distance is added, at frame 900. The Instance() calls rely on Record having
    // just made the scene current.
    if (atEnd && !atEnd_) {
        runDistances_.push_back(LevelGenerator::Instance()->distance);
    }
    atEnd_ = atEnd;
    // The check is created at the end of the first frame, so its first AfterFrame belongs to the
    // second. Null, unlike a count of 0, tells it that nothing was counted.
    if (check_) {
        check_->AfterFrame(frame, allocationCount_ ? &stepAllocations : nullptr);
    } else if (options_.check) {
        check_ = std::make_unique<InvariantCheck>(*scene_);
    }
}

void SimRun::StepFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
        Step();
    }
}

SimSummary SimRun::Run() {
    if (!options_.untilEnd) {
        StepFrames(options_.frames.value_or(SimOptions::kDefaultFrames));
        SimSummary summary = Summary();
        Finish(summary);
        return summary;
    }
    // The cap is compared with all frames run so far, so frames stepped before Run use up part of
    // it. The fixed count above is added to them instead.
    const std::uint64_t cap = options_.MaxFrames();
    while (Frame() < cap && runDistances_.size() < options_.runs) {
        Step();
    }
    SimSummary summary = Summary();
    // Tested again because the loop may have stopped at the cap: with 3 runs wanted and 2 ended
    // this is false, but true if the third ended on the last frame allowed.
    summary.reachedEnd = runDistances_.size() >= options_.runs;
    Finish(summary);
    return summary;
}

void SimRun::Finish(SimSummary& summary) {
    scene_->MakeCurrent();
    Preferences& prefs = scene_->Prefs();
    // Waiting comes first, or the read-back below could find the balance of an earlier save.
    summary.saved = prefs.WaitForSaves();
    summary.coinsOnDisk = prefs.ReadBackInt("Coin ammount");
    trace_.Close(summary.traceError);
}

// Changes nothing in the run, so it can be asked for between frames. The fields about saves, the
// trace and reaching the end keep their defaults here, for Finish and Run to fill.
SimSummary SimRun::Summary() const {
    scene_->MakeCurrent();
    SimSummary summary;
    summary.frames = Frame();
    summary.distance = LevelGenerator::Instance()->distance;
    summary.coinsRun = LevelManager::Instance()->Coins();
    summary.coins = SaveManager::GetCoins();
    summary.state = State();
    summary.runDistances = runDistances_;
    return summary;
}

void SimRun::CollectPickup(std::string_view name) {
    // The dw:: is needed: without it the name would find this member function, not the free one.
    if (!dw::CollectPickup(*scene_, name)) {
        throw SimError("frame " + std::to_string(Frame()) + ": the scene has no pickup named " +
                       ShownText(name));
    }
}

// Puts the next frame's number before each line that is not blank. After frame 41, "button Retry",
// an empty line and "key Escape" become "42 button Retry" and "42 key Escape". The whole text is
// parsed before anything is added, so a bad line leaves the script as it was.
void SimRun::Queue(const std::string& commands) {
    const std::string next = std::to_string(Frame() + 1) + " ";
    std::string text;
    std::size_t start = 0;
    while (start <= commands.size()) {
        // A last line without a line break makes find return npos, which min cuts to the text's
        // size; start then passes the size and ends the loop.
        const std::size_t end = std::min(commands.find('\n', start), commands.size());
        const std::string line = commands.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            text += next + line + "\n";
        }
        start = end + 1;
    }
    script_.Add(InputScript::Parse(text));
}

void SimRun::SaveInput(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << PlayedInput().Text();
    // Closed before the test, since buffered text may fail to be written only now. A file that did
    // not open is caught by the same test.
    file.close();
    if (!file) {
        throw SimError("cannot write the input played to '" + path + "'");
    }
}

void SimRun::PressFree(bool down) {
    scene_->GetInput().MouseButton(down, ScriptPlayer::FreePoint(*scene_));
}

} // namespace dw
