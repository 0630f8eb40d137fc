// deepwake: the game in a window (`deepwake --help` lists the options).
//
// With --frames the game runs K frames at a fixed 1/60 s and exits, saving
// frame K as a PNG when --screenshot is given: the same pixels every run, and
// no display needed (the dummy video driver and the software renderer are
// chosen unless SDL_VIDEODRIVER / SDL_RENDER_DRIVER say otherwise). An input
// script (the simulator's format) drives such a run frame by frame, and its
// analytics go to the simulator's provider, which writes nothing.
//
// A game played in real time is recorded to the user's state folder (see ReplayRecorder); --replay plays
// such a recording in the window.
#include "apps/cli/game_options.h"
#include "apps/replay/replay_folder.h"
#include "apps/replay/replay_player.h"
#include "apps/replay/replay_recorder.h"
#include "apps/sim/input_script.h"
#include "apps/sim/measured_run.h"
#include "apps/sim/output_target.h"
#include "apps/sim/script_player.h"
#include "apps/sim/sim_analytics_provider.h"
#include "apps/sim/sim_error.h"
#include "apps/sim/sim_options.h"
#include "apps/sim/trace_recorder.h"
#include "backend/desktop/asset_folder.h"
#include "backend/desktop/desktop_session.h"
#include "backend/desktop/termination_signals.h"
#include "backend/headless/headless_backend.h"
#include "backend/sdl/frame_bench.h"
#include "backend/sdl/raster_cache.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/sdl_loop.h"
#include "backend/sdl/sdl_window.h"
#include "content/game_scene.h"
#include "content/pickup_contact.h"
#include "interface/quick_start.h"
#include "level/level_generator.h"
#include "platform/analytics_event_line.h"
#include "platform/event_file_provider.h"
#include "platform/preferences.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "services/house_ad_faults.h"
#include "services/house_ad_provider.h"
#include "services/kestrune_event_manager.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/// The fixed-step mode's analytics become ready where the simulator's do by default.
constexpr std::uint64_t kFixedStepAnalyticsReadyFrame = dw::SimOptions::kDefaultAnalyticsReadyFrame;

// A fixed-delta run draws the same pixels every time and needs no display.
void ChooseHeadlessDrivers() {
    const bool hasDisplay = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!hasDisplay) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

/// Events of a played game go to the events file in the user's state folder.
std::unique_ptr<dw::EventFileProvider> EventFile() {
    dw::EventFileSettings settings;
    settings.folder = dw::EventFileProvider::DefaultFolder();
    settings.nowMs = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    settings.sessionId = dw::NewAnalyticsSessionId();
    return std::make_unique<dw::EventFileProvider>(std::move(settings));
}

/// The art folder beside the binary (or DEEPWAKE_ASSETS's), said in the log; with none, every picture
/// is drawn as its stand-in.
std::string ArtFolder(dw::Log& log) {
    const dw::AssetSearch search =
        dw::FindAssetFolder(dw::RunningExecutable(), std::getenv("DEEPWAKE_ASSETS"));
    if (!search.overrideProblem.empty()) {
        log.Warning("Assets: " + search.overrideProblem + "; looking beside the game instead.");
    }
    if (search.folder.empty()) {
        std::string looked;
        for (const std::string& folder : search.looked) {
            looked += (looked.empty() ? "" : ", ") + folder;
        }
        log.Error("Assets: the game's art is in none of " + looked +
                  "; set DEEPWAKE_ASSETS to the folder that holds art/. The game goes on with a stand-in for "
                  "each picture.");
        return {};
    }
    log.Info("Assets: " + search.folder);
    return search.folder + "/art";
}

/// The window asked for on the command line, else the one the store remembers (real-time play only).
dw::WindowPlacement WantedWindow(const dw::GameOptions& options, dw::Scene& scene) {
    std::optional<dw::WindowPlacement> asked;
    if (options.size) {
        asked = dw::WindowPlacement{options.size->width, options.size->height, std::nullopt, false};
    }
    return dw::ChooseWindow(options.frames ? nullptr : &scene.Prefs(), asked, options.fullscreen);
}

// DEEPWAKE_AD_FAULTS switches faults of the house ads on, for trials and tests. A list that cannot
// be read is reported and leaves the ads without faults.
void ApplyAdFaults(dw::Scene& scene) {
    const char* list = std::getenv("DEEPWAKE_AD_FAULTS");
    if (list == nullptr) {
        return;
    }
    std::string problem;
    const std::optional<dw::HouseAdFaults> faults = dw::HouseAdFaults::Parse(list, &problem);
    if (!faults) {
        std::fprintf(stderr, "deepwake: DEEPWAKE_AD_FAULTS: %s; the ads run without faults\n",
                     problem.c_str());
        return;
    }
    scene.FindComponent<dw::HouseAdProvider>()->faults = *faults;
}

/// False, with the reason on stderr, when the trace could not be written whole (a full disk).
bool CloseTrace(dw::TraceRecorder& trace) {
    std::string error;
    if (trace.Close(error)) {
        return true;
    }
    std::fprintf(stderr, "deepwake: %s\n", error.c_str());
    return false;
}

// Prints the frame statistics of the whole run, as F3 shows those of the last second.
void PrintStats(const dw::SdlBackend& backend) {
    const dw::FrameSummary whole = backend.Stats().Whole();
    std::printf("stats: %llu frames, %.1f frames/s, frame time median %.2f ms, worst %.2f ms, "
                "%.2f Mpx painted a frame\n",
                static_cast<unsigned long long>(whole.frames), whole.framesPerSec, whole.medianMs,
                whole.worstMs, whole.paintedPixels / 1e6);
    std::printf("stats: first frame presented at wall-clock time %.6f s\n", backend.FirstPresentWallSec());
}

// Plays a weaving run unpaced at a fixed 1/60 s a frame and times it against the bare loop.
int RunFrameBench(dw::Scene& scene, dw::Runtime& runtime, dw::SdlWindow& window,
                  const dw::SdlBackend& backend, std::uint64_t frames) {
    // The first two seconds rasterise the art and make the sounds: they are not timed.
    constexpr std::uint64_t kWarmUpFrames = 120;
    dw::ScriptPlayer script(dw::WeavingRun(kWarmUpFrames + frames + 1));
    std::uint64_t frame = 0;
    const auto gameFrame = [&] {
        ++frame;
        script.BeforeFrame(scene, frame);
        runtime.StepFrame(dw::kFixedDeltaSec);
        script.AfterFrame(scene, frame);
        return !scene.GetApp().quitRequested;
    };
    dw::KeepClearOfHazards(scene);
    while (frame < kWarmUpFrames) {
        if (!gameFrame()) {
            return 1;
        }
    }
    dw::FrameBench bench(window, backend.Painter());
    return bench.Run(frames, gameFrame, stdout) ? 0 : 1;
}

/// Sleeps until `stepSec` has passed since `startSec` on the steady clock, so a replay keeps its time.
void WaitOut(const dw::LoopClock& clock, double startSec, double stepSec) {
    const double left = startSec + stepSec - clock.nowSec();
    if (left > 0.0) {
        clock.sleepSec(left);
    }
}

// Plays a recorded run in the window, in its own time: the scene is built from the recording's start
// (seed, screen, ad faults, the saved progress in a fresh folder, so the player's own is never touched)
// and each frame gets the recorded time step and input. Closing the window ends it early.
int RunReplay(const dw::GameOptions& options) {
    const dw::ReplayPlayer replay(dw::ReadReplay(options.replayPath));
    const dw::ReplayStart& start = replay.Start();
    if (replay.IsCutShort()) {
        std::fprintf(stderr,
                     "deepwake: replay %s ends without its end mark (the game did not exit normally): "
                     "playing the %llu whole frames it holds\n",
                     options.replayPath.c_str(), static_cast<unsigned long long>(replay.Frames()));
    }
    if (!options.tracePath.empty()) {
        dw::CheckOutputTarget("--trace", options.tracePath);
    }
    const dw::TempFolder prefsFolder("deepwake-replay");
    dw::WriteStartProgress(prefsFolder.Path(), start.progress);
    std::unique_ptr<dw::SimAnalyticsProvider> analytics;
    if (start.analytics) {
        const std::uint64_t ready = replay.AnalyticsReadyFrame();
        analytics = std::make_unique<dw::SimAnalyticsProvider>(
            ready > 0 ? ready : std::numeric_limits<std::uint64_t>::max());
    }
    dw::Scene scene(dw::SceneConfig{start.seed, prefsFolder.Path(), true});
    scene.Prefs();
    dw::SdlWindow window(start.width, start.height);
    dw::SdlBackendOptions backendOptions;
    backendOptions.artFolder = ArtFolder(scene.GetLog());
    backendOptions.artCacheFolder = dw::RasterCache::UserFolder();
    backendOptions.playback = true;
    dw::SdlBackend backend(window, scene, backendOptions);
    scene.GetScreen() = dw::Screen{start.width, start.height};
    dw::BuildGameScene(scene);
    scene.FindComponent<dw::HouseAdProvider>()->faults = start.adFaults;
    if (analytics) {
        dw::KestruneEventManager::Instance()->provider = analytics.get();
    }
    dw::Runtime runtime(scene, backend);
    dw::TraceRecorder trace(options.tracePath, true);
    const dw::LoopClock clock = dw::LoopClock::Steady();
    std::uint64_t frame = 0;
    while (frame < replay.Frames() && !scene.GetApp().quitRequested) {
        ++frame;
        const double frameStart = clock.nowSec();
        const float dtSec = replay.BeforeFrame(scene, frame);
        if (analytics) {
            analytics->BeforeFrame(frame);
        }
        runtime.StepFrame(dtSec);
        trace.Record(scene);
        WaitOut(clock, frameStart, dtSec);
    }
    const bool saved = scene.Prefs().WaitForSaves();
    std::printf("replay: %llu of %llu frames, distance %.1f m, coins this run %d, coin balance %d\n",
                static_cast<unsigned long long>(frame), static_cast<unsigned long long>(replay.Frames()),
                static_cast<double>(dw::LevelGenerator::Instance()->distance),
                dw::LevelManager::Instance()->Coins(), dw::SaveManager::GetCoins());
    return CloseTrace(trace) && saved ? 0 : 1;
}

int Run(const dw::GameOptions& options) {
    if (!options.replayPath.empty()) {
        return RunReplay(options);
    }
    // Checked before anything starts: a pipe with no reader would block the game, and a run is not lost
    // to a file that could never be written. (A screenshot goes to its file by rename, so nothing blocks.)
    if (!options.tracePath.empty()) {
        dw::CheckOutputTarget("--trace", options.tracePath);
    }
    if (options.frames) {
        ChooseHeadlessDrivers();
    }
    // The providers outlive the scene that sends to them.
    std::unique_ptr<dw::EventFileProvider> eventFile;
    std::unique_ptr<dw::SimAnalyticsProvider> fixedStepAnalytics;
    if (!options.noAnalytics && options.frames) {
        fixedStepAnalytics = std::make_unique<dw::SimAnalyticsProvider>(kFixedStepAnalyticsReadyFrame);
    } else if (!options.noAnalytics) {
        eventFile = EventFile();
    }
    // Before SDL starts, which then leaves SIGTERM to the game.
    const dw::TerminationSignals signals;
    dw::Scene scene(dw::SceneConfig{options.seed, options.prefsFolder, true});
    // Before the window: a folder another Deepwake uses ends the start here (PreferencesInUse).
    dw::ReplayStart recordedStart;
    recordedStart.seed = options.seed;
    recordedStart.progress = scene.Prefs().ValuesText();
    recordedStart.analytics = eventFile != nullptr;
    dw::SdlWindow window(WantedWindow(options, scene));
    if (!window.Fitted().fallback.empty()) {
        scene.GetLog().Warning("Window: " + window.Fitted().fallback + "; centred on the primary display.");
    }
    dw::DesktopSession desktop(scene, window, signals, !options.frames);
    dw::SdlBackendOptions backendOptions;
    backendOptions.artFolder = ArtFolder(scene.GetLog());
    backendOptions.artCacheFolder = dw::RasterCache::UserFolder();
    backendOptions.realClock = !options.frames;
    backendOptions.onEvent = desktop.EventHook();
    dw::SdlBackend backend(window, scene, backendOptions);
    dw::BuildGameScene(scene);
    ApplyAdFaults(scene);
    if (eventFile || fixedStepAnalytics) {
        dw::KestruneEventManager::Instance()->provider =
            eventFile ? static_cast<dw::AnalyticsProvider*>(eventFile.get()) : fixedStepAnalytics.get();
    }
    dw::Runtime runtime(scene, backend);
    // A reader may follow the trace of a game in a window while it runs, so each line is flushed.
    dw::TraceRecorder trace(options.tracePath, !options.frames);
    dw::ScriptPlayer script(options.inputPath.empty() ? dw::InputScript{}
                                                      : dw::InputScript::Load(options.inputPath));

    if (options.benchFrames) {
        return RunFrameBench(scene, runtime, window, backend, *options.benchFrames);
    }
    if (!options.frames) {
        recordedStart.width = scene.GetScreen().width;
        recordedStart.height = scene.GetScreen().height;
        recordedStart.adFaults = scene.FindComponent<dw::HouseAdProvider>()->faults;
        dw::ReplayRecorder recorder(scene, dw::DefaultReplayFolder(), recordedStart, std::time(nullptr),
                                    static_cast<long>(::getpid()));
        // A display that goes away ends the game in a frame: the recording is finished first.
        desktop.onDisplayLost = [&recorder] { recorder.Finish(); };
        dw::SdlLoop loop(runtime, dw::LoopClock::Steady());
        loop.afterFrame = [&] {
            desktop.AfterFrame();
            if (!options.tracePath.empty()) {
                trace.Record(scene);
            }
            recorder.AfterFrame(backend.FocusLost());
        };
        if (options.startAt) {
            loop.Run(*options.startAt);
            dw::QuickStart(scene);
            recorder.MarkQuickStart();
        }
        loop.Run();
        recorder.Finish();
        desktop.onDisplayLost = nullptr;
        desktop.SaveAtEnd();
        if (options.stats) {
            PrintStats(backend);
        }
        return CloseTrace(trace) ? 0 : 1;
    }
    std::uint64_t frame = 0;
    while (frame < *options.frames && !scene.GetApp().quitRequested) {
        if (++frame == *options.frames && !options.screenshot.empty()) {
            scene.GetApp().screenshotPaths.push_back(options.screenshot);
        }
        script.BeforeFrame(scene, frame);
        if (fixedStepAnalytics) {
            fixedStepAnalytics->BeforeFrame(frame);
        }
        runtime.StepFrame(dw::kFixedDeltaSec);
        desktop.AfterFrame();
        script.AfterFrame(scene, frame);
        if (!options.tracePath.empty()) {
            trace.Record(scene);
        }
        if (options.startAt && frame == *options.startAt) {
            dw::QuickStart(scene);
        }
        for (const auto& [name, at] : options.powerUps) {
            if (frame == at) {
                dw::CollectPickup(scene, name);
            }
        }
    }
    if (options.stats) {
        PrintStats(backend);
    }
    // The file is written on a worker: wait for it before the outcome counts.
    backend.FinishScreenshots();
    if (frame < *options.frames) {
        std::fprintf(stderr, "deepwake: the game quit after frame %llu, before frame %llu\n",
                     static_cast<unsigned long long>(frame),
                     static_cast<unsigned long long>(*options.frames));
        return 1;
    }
    if (backend.ScreenshotFailures() > 0) {
        return 1;
    }
    if (!CloseTrace(trace)) {
        return 1;
    }
    if (!options.screenshot.empty()) {
        std::fprintf(stderr, "deepwake: saved frame %llu to %s\n",
                     static_cast<unsigned long long>(*options.frames), options.screenshot.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const dw::GameOptions options = dw::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.action == dw::CommandLineAction::ShowHelp) {
            std::fputs(dw::GameUsage().c_str(), stdout);
            return 0;
        }
        if (options.action == dw::CommandLineAction::ShowVersion) {
            std::puts(dw::VersionLine("deepwake").c_str());
            return 0;
        }
        return Run(options);
    } catch (const dw::UsageError& error) {
        std::fprintf(stderr, "deepwake: %s\n%s", error.what(), dw::GameUsage().c_str());
        return 2;
    } catch (const dw::SimError& error) {
        std::fprintf(stderr, "deepwake: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deepwake: %s\n", error.what());
        return 1;
    }
}
