/*
 * Turns the game's command line into a GameOptions value and builds the usage text from the same
 * parser setup, so an option is declared once for both. The parser's handlers write through a
 * reference into the caller's GameOptions while the arguments are read. Rules that involve several
 * options are mostly checked afterwards on the finished value, because the options may come in any
 * order. A broken rule ends in a UsageError, so no half-checked options are returned.
 */
#include "apps/cli/game_options.h"

#include "apps/sim/input_script.h"
#include "platform/shown_text.h"

namespace dw {

namespace {

constexpr const char* kSummary =
    "Plays Deepwake in a window. With --frames the game runs K frames at a fixed 1/60 s and exits,\n"
    "saving frame K as a PNG with --screenshot: the same pixels every run, and no display needed.\n"
    "Environment: DEEPWAKE_ASSETS overrides the asset folder; DEEPWAKE_AD_FAULTS=LIST makes the house ads\n"
    "fail on purpose (comma-separated: no-fill, load-error, show-error, close-early, slow-load).";

// Splits at the first '@': "Shield@90" gives the name "Shield" and passes "90" to ParseCount. The
// option's name is passed in only so that errors can quote it.
std::pair<std::string, std::uint64_t> ParsePowerUp(const std::string& option, const std::string& value) {
    const std::size_t at = value.find('@');
    const std::string name = value.substr(0, at);
    // Without an '@', substr above has taken the whole value as the name, so this test must come
    // before at + 1 is used below.
    if (at == std::string::npos || !IsPickupName(name)) {
        throw UsageError(option +
                         " needs NAME@FRAME with NAME ExtraSpeed, Shield, SonicWave or Revive, got '" +
                         ShownText(value) + "'");
    }
    return {name, ParseCount(option, value.substr(at + 1))};
}

// The handlers keep a reference to options, so that object must outlive the parser returned here
// and must not be moved while the parser is in use.
OptionParser GameParser(GameOptions& options) {
    OptionParser parser("deepwake", kSummary);
    shared_options::Seed(parser, options.seed);
    shared_options::Prefs(parser, options.prefsFolder,
                          "folder of the saved progress (default $XDG_DATA_HOME/deepwake)");
    shared_options::Size(parser, options.size,
                         "window size in points, centred (default: as last time, else 1280x720)");
    // Both screen flags share this handler and are told apart by the option's name.
    const auto chooseScreen = [&options](const std::string& option, const std::string&) {
        const bool fullscreen = option == "--fullscreen";
        // The first test asks whether a flag was already given, the second compares its value:
        // after --windowed the optional holds false, so --fullscreen throws, while repeating
        // --windowed passes.
        if (options.fullscreen && *options.fullscreen != fullscreen) {
            throw UsageError("--fullscreen and --windowed exclude each other");
        }
        options.fullscreen = fullscreen;
    };
    parser.Flag("--fullscreen", "fill the screen (F11 switches; default: as last time)", chooseScreen);
    parser.Flag("--windowed", "play in a window", chooseScreen);
    parser.Value("--start-at", "N",
                 "start a run after frame N, as TAP TO PLAY does, without the pilot's animation",
                 [&options](const std::string& option, const std::string& value) {
                     options.startAt = ParseCount(option, value, 1);
                 });
    shared_options::Trace(parser, options.tracePath);
    shared_options::NoAnalytics(parser, options.noAnalytics, "record no analytics events in this launch");
    shared_options::Frames(parser, options.frames, "run N frames at a fixed 1/60 s, then exit");
    parser.Value("--screenshot", "FILE", "with --frames: save the last frame as a PNG file",
                 [&options](const std::string&, const std::string& value) { options.screenshot = value; });
    shared_options::Input(parser, options.inputPath, "with --frames: play an input script (the simulator's)");
    parser.Value("--powerup", "NAME@N",
                 "with --frames: after frame N the submarine collects the pickup NAME\n(ExtraSpeed, "
                 "Shield, SonicWave or Revive); may be given more than once",
                 [&options](const std::string& option, const std::string& value) {
                     // Appends, so the list keeps the order of the command line, not of the
                     // frames.
                     options.powerUps.push_back(ParsePowerUp(option, value));
                 });
    parser.Flag("--stats",
                "at exit, print the frame statistics that F3 shows (frames per second, median\nand worst "
                "frame time, painted pixels) for the whole run",
                [&options](const std::string&, const std::string&) { options.stats = true; });
    parser.Value("--bench-frames", "N",
                 "time N frames of a scripted run in the window against a bare SDL loop drawing\nas many "
                 "sprites over as many pixels, and print both",
                 [&options](const std::string& option, const std::string& value) {
                     options.benchFrames = ParseCount(option, value, 1);
                 });
    shared_options::Replay(parser, options.replayPath,
                           "play a run the game recorded (in $XDG_STATE_HOME/deepwake/runs/) in the window,\n"
                           "from its start and in its time, then exit");
    return parser;
}

/// Options that only mean something in a fixed-frame run.
void CheckNeedsFrames(const GameOptions& options) {
    // Tests that --frames was given, not that its number is non-zero.
    if (options.frames) {
        return;
    }
    // The order decides which message appears when several of these are given: --screenshot is
    // reported before --input, wherever they stand on the command line.
    const std::pair<bool, const char*> kFixedFrameOnly[] = {
        {!options.screenshot.empty(), "--screenshot needs --frames N (the frame to save)"},
        {!options.powerUps.empty(), "--powerup needs --frames N"},
        {!options.inputPath.empty(), "--input needs --frames N"},
    };
    for (const auto& [given, message] : kFixedFrameOnly) {
        if (given) {
            throw UsageError(message);
        }
    }
}

} // namespace

GameOptions ParseGameOptions(const std::vector<std::string>& args) {
    GameOptions options;
    options.action = GameParser(options).Parse(args);
    CheckNeedsFrames(options);
    // --screenshot, --powerup and --input need no mention here: they require --frames, which this
    // rule excludes.
    if (options.benchFrames && (options.frames || options.startAt)) {
        throw UsageError("--bench-frames plays its own run: leave out --frames and --start-at");
    }
    if (!options.replayPath.empty() &&
        (options.frames || options.startAt || options.benchFrames || !options.prefsFolder.empty())) {
        throw UsageError("--replay plays the recorded run from its own start, in a fresh folder: leave out "
                         "--frames, --start-at, --bench-frames and --prefs");
    }
    return options;
}

std::string GameUsage() {
    // Exists only to give the parser's handlers something to refer to; no arguments are parsed
    // into it.
    GameOptions unused;
    return GameParser(unused).Usage();
}

} // namespace dw
