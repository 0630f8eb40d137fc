// deepwake: the game in a window.
//
//   deepwake [--seed N] [--prefs DIR] [--size WxH] [--start-at N] [--trace FILE] [--no-analytics]
//            [--frames K [--screenshot FILE] [--input FILE] [--powerup NAME@N ...]]
//
// With --frames the game runs K frames at a fixed 1/60 s and exits, saving
// frame K as a PNG when --screenshot is given: the same pixels every run, and
// no display needed (the dummy video driver and the software renderer are
// chosen unless SDL_VIDEODRIVER / SDL_RENDER_DRIVER say otherwise). An input
// script (the simulator's format) drives such a run frame by frame, and its
// analytics go to the simulator's provider, which writes nothing.
#include "apps/sim/input_script.h"
#include "apps/sim/script_player.h"
#include "apps/sim/sim_analytics_provider.h"
#include "apps/sim/sim_error.h"
#include "apps/sim/sim_options.h"
#include "apps/sim/trace_recorder.h"
#include "backend/headless/headless_backend.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/sdl_loop.h"
#include "backend/sdl/sdl_window.h"
#include "content/game_scene.h"
#include "content/pickup_contact.h"
#include "interface/quick_start.h"
#include "platform/event_file_provider.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "services/kestrune_event_manager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef DW_ASSET_DIR
#define DW_ASSET_DIR "assets"
#endif

namespace {

constexpr const char* kUsage =
    "usage: deepwake [--seed N] [--prefs DIR] [--size WxH] [--start-at N] [--trace FILE] [--no-analytics]\n"
    "                [--frames K [--screenshot FILE] [--input FILE] [--powerup NAME@N ...]]\n"
    "  --seed N           seed of the level generator (default 1)\n"
    "  --prefs DIR        folder of the saved progress (default $XDG_DATA_HOME/deepwake)\n"
    "  --size WxH         window size in points (default 1280x720)\n"
    "  --start-at N       start a run after frame N, as a press on TAP TO PLAY does\n"
    "                     without the pilot's start animation\n"
    "  --trace FILE       write one JSON line per frame to FILE (the simulator's trace)\n"
    "  --no-analytics     record no analytics events in this launch\n"
    "  --frames K         run K frames at a fixed 1/60 s, then exit\n"
    "  --screenshot FILE  with --frames: save frame K as a PNG file\n"
    "  --input FILE       with --frames: play an input script (the simulator's format)\n"
    "  --powerup NAME@N   with --frames: after frame N the submarine collects the pickup NAME\n"
    "                     (ExtraSpeed, Shield, SonicWave or Revive); may be given more than once\n"
    "Environment: DEEPWAKE_ASSETS overrides the asset folder.\n";

/// The fixed-step mode's analytics become ready where the simulator's do by default.
constexpr std::uint64_t kFixedStepAnalyticsReadyFrame = dw::SimOptions::kDefaultAnalyticsReadyFrame;

struct Options {
    std::uint64_t seed = 1;
    std::string prefsFolder;
    int width = dw::SdlWindow::kDefaultWidth;
    int height = dw::SdlWindow::kDefaultHeight;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> startAt;
    std::string screenshot;
    std::string inputPath;
    std::string tracePath;
    /// Pickups the submarine collects, each after its frame.
    std::vector<std::pair<std::string, std::uint64_t>> powerUps;
    bool noAnalytics = false;
    bool help = false;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <class T> T ParseNumber(std::string_view text, std::string_view option) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError(std::string(option) + " needs a whole number, not '" + std::string(text) + "'");
    }
    return value;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--no-analytics") {
            options.noAnalytics = true;
            continue;
        }
        if (i + 1 >= argc) {
            throw UsageError(arg.substr(0, 2) == "--" ? std::string(arg) + " needs a value"
                                                      : "unknown argument '" + std::string(arg) + "'");
        }
        const std::string_view value = argv[++i];
        if (arg == "--seed") {
            options.seed = ParseNumber<std::uint64_t>(value, arg);
        } else if (arg == "--prefs") {
            options.prefsFolder = std::string(value);
        } else if (arg == "--frames") {
            options.frames = ParseNumber<std::uint64_t>(value, arg);
            if (*options.frames == 0) {
                throw UsageError("--frames needs at least 1 frame");
            }
        } else if (arg == "--start-at") {
            options.startAt = ParseNumber<std::uint64_t>(value, arg);
            if (*options.startAt == 0) {
                throw UsageError("--start-at needs frame 1 or later (the scene comes up in frame 1)");
            }
        } else if (arg == "--powerup") {
            const std::size_t at = value.find('@');
            const std::string_view name = value.substr(0, std::min(at, value.size()));
            if (at == std::string_view::npos ||
                (name != "ExtraSpeed" && name != "Shield" && name != "SonicWave" && name != "Revive")) {
                throw UsageError(
                    "--powerup needs NAME@FRAME with NAME ExtraSpeed, Shield, SonicWave or Revive, not '" +
                    std::string(value) + "'");
            }
            options.powerUps.emplace_back(std::string(name),
                                          ParseNumber<std::uint64_t>(value.substr(at + 1), arg));
        } else if (arg == "--screenshot") {
            options.screenshot = std::string(value);
        } else if (arg == "--input") {
            options.inputPath = std::string(value);
        } else if (arg == "--trace") {
            options.tracePath = std::string(value);
        } else if (arg == "--size") {
            const std::size_t x = value.find('x');
            if (x == std::string_view::npos) {
                throw UsageError("--size needs WIDTHxHEIGHT, for example 1280x720");
            }
            options.width = ParseNumber<int>(value.substr(0, x), arg);
            options.height = ParseNumber<int>(value.substr(x + 1), arg);
            if (options.width < 64 || options.height < 64 || options.width > 16384 ||
                options.height > 16384) {
                throw UsageError("--size needs a width and height between 64 and 16384");
            }
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!options.screenshot.empty() && !options.frames) {
        throw UsageError("--screenshot needs --frames K (the frame to save)");
    }
    if (!options.powerUps.empty() && !options.frames) {
        throw UsageError("--powerup needs --frames K");
    }
    if (!options.inputPath.empty() && !options.frames) {
        throw UsageError("--input needs --frames K");
    }
    return options;
}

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
    settings.sessionId = dw::EventFileProvider::NewSessionId();
    return std::make_unique<dw::EventFileProvider>(std::move(settings));
}

std::string AssetFolder() {
    const char* override = std::getenv("DEEPWAKE_ASSETS");
    return override != nullptr && *override != '\0' ? override : DW_ASSET_DIR;
}

int Run(const Options& options) {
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
    dw::Scene scene(dw::SceneConfig{options.seed, options.prefsFolder, true});
    dw::SdlWindow window(options.width, options.height);
    dw::SdlBackendOptions backendOptions;
    backendOptions.artFolder = AssetFolder() + "/art";
    backendOptions.realClock = !options.frames;
    dw::SdlBackend backend(window, scene, backendOptions);
    dw::BuildGameScene(scene);
    if (eventFile || fixedStepAnalytics) {
        dw::KestruneEventManager::Instance()->provider =
            eventFile ? static_cast<dw::AnalyticsProvider*>(eventFile.get()) : fixedStepAnalytics.get();
    }
    dw::Runtime runtime(scene, backend);
    // A reader may follow the trace of a game in a window while it runs, so each line is flushed.
    dw::TraceRecorder trace(options.tracePath, !options.frames);
    dw::ScriptPlayer script(options.inputPath.empty() ? dw::InputScript{}
                                                      : dw::InputScript::Load(options.inputPath));

    if (!options.frames) {
        dw::SdlLoop loop(runtime, dw::LoopClock::Steady());
        if (!options.tracePath.empty()) {
            loop.afterFrame = [&trace, &scene] { trace.Record(scene); };
        }
        if (options.startAt) {
            loop.Run(*options.startAt);
            dw::QuickStart(scene);
        }
        loop.Run();
        return 0;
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
    if (!options.screenshot.empty()) {
        std::fprintf(stderr, "deepwake: saved frame %llu to %s\n",
                     static_cast<unsigned long long>(*options.frames), options.screenshot.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return Run(options);
    } catch (const dw::SimError& error) {
        std::fprintf(stderr, "deepwake: %s\n", error.what());
        return 2;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "deepwake: %s\n%s", error.what(), kUsage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deepwake: %s\n", error.what());
        return 1;
    }
}
