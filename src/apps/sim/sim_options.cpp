/*
 * Turns the simulator's arguments into a SimOptions. One function builds the parser and ties each
 * option to a field, through callbacks that check a value on its own. ParseSimOptions runs that
 * parser, copies the screen size over if one was given, and then rejects options that exclude each
 * other, which can be judged only once all arguments are read. The usage text comes from the same
 * parser, so help and parsing share one list of options. Values and combinations that cannot be
 * used throw UsageError.
 */
#include "apps/sim/sim_options.h"

#include "apps/cli/option_parser.h"
#include "apps/cli/shared_options.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace dw {

namespace {

constexpr const char* kSummary =
    "Runs the game headless with a fixed time step and prints a summary line; the same seed, step and\n"
    "input script give the same trace.";

float ParseDelta(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // `strtod` stops at the first character it cannot use, so "0.02s" leaves `end` on the "s" and
    // is refused. Empty text gets through this test as 0 and is refused by the range check below.
    if (end == nullptr || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
        throw UsageError(option + " needs a number of seconds, got '" + ShownText(text) + "'");
    }
    // The windowed game never steps more than 1/20 s at once, and the level's seams are laid out for
    // that; a step near 0 would make a run that never ends (the game clock would hardly move).
    if (value < SimOptions::kMinDtSec || value > SimOptions::kMaxDtSec) {
        throw UsageError(option + " must be between 0.0001 and 0.05 seconds, got '" + ShownText(text) + "'");
    }
    // Narrowed only after the range check: as floats, 0.05 lies slightly above the double limit
    // and 0.0001 slightly below it, so checking the float would refuse both ends of the allowed
    // range.
    return static_cast<float>(value);
}

float ParseSkill(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test here, because `strtod` reads it as 0, which is a valid skill.
    // The range is written as a negated "inside" test so that "nan", for which both comparisons
    // are false, is refused too.
    if (text.empty() || end == nullptr || *end != '\0' || !(value >= 0.0 && value <= 1.0)) {
        throw UsageError(option + " needs a number from 0 to 1, got '" + ShownText(text) + "'");
    }
    return static_cast<float>(value);
}

// The callbacks hold references to `options` and `size`, so both must outlive the returned parser.
// The size is kept apart as an optional so that "not given" can be told from a given size.
OptionParser SimParser(SimOptions& options, std::optional<ScreenSize>& size) {
    OptionParser parser("deepwake-sim", kSummary);
    shared_options::Seed(parser, options.seed);
    parser.Value("--dt", "S", "seconds per frame, from 0.0001 to 0.05 (default 1/60)",
                 [&options](const std::string& option, const std::string& value) {
                     options.dtSec = ParseDelta(option, value);
                 });
    shared_options::Frames(parser, options.frames, "run N frames (default 600)");
    parser.Flag("--until-end", "run until the run reaches its end screen (at most 30 minutes of game time)",
                [&options](const std::string&, const std::string&) { options.untilEnd = true; });
    parser.Value("--runs", "N", "run until N runs have reached their end screen (at most 30 minutes each)",
                 [&options](const std::string& option, const std::string& value) {
                     options.runs = ParseCount(option, value, 1);
                     if (options.runs > SimOptions::kMaxRuns) {
                         throw UsageError(option + " takes at most " + std::to_string(SimOptions::kMaxRuns) +
                                          " runs, got '" + value + "'");
                     }
                     // Set even for N = 1, so --runs brings along the exclusions of --until-end:
                     // against --frames, --save-heavy and --replay.
                     options.untilEnd = true;
                 });
    parser.Flag("--bot",
                "the autoplayer plays: it steers, takes pickups, offers and revives, and uses the\n"
                "menus, the shop and the ads between runs",
                [&options](const std::string&, const std::string&) { options.bot = true; });
    parser.Value("--bot-skill", "S",
                 "the autoplayer's skill, from 0 (random presses) to 1 (its best; default)",
                 [&options](const std::string& option, const std::string& value) {
                     options.botSkill = ParseSkill(option, value);
                     // Giving a skill turns the autoplayer on by itself; --bot alone keeps the
                     // default skill of 1.
                     options.bot = true;
                 });
    parser.Flag(
        "--check",
        "check the game's invariants after every frame; the first that fails stops\n"
        "the run with exit code 3",
        [&options](const std::string&, const std::string&) { options.check = true; });
    shared_options::Input(
        parser, options.inputPath,
        "input script: lines 'FRAME press|release|start|button NAME|key NAME|powerup NAME'");
    shared_options::Prefs(parser, options.prefsDir,
                          "preferences folder (default: a fresh temporary folder, removed at exit)");
    shared_options::Size(parser, size, "screen size in pixels (default 1280x720)");
    shared_options::Trace(parser, options.tracePath);
    parser.Value("--save-input", "FILE",
                 "at the end, write the input played (the script's, or the autoplayer's) as an input script",
                 [&options](const std::string&, const std::string& value) { options.saveInputPath = value; });
    parser.Value("--analytics-ready", "N", "the analytics check succeeds before frame N (default 60)",
                 [&options](const std::string& option, const std::string& value) {
                     options.analyticsReadyFrame = ParseCount(option, value, 1);
                 });
    shared_options::NoAnalytics(parser, options.noAnalytics, "send no analytics events");
    parser.Value("--ad-faults", "LIST",
                 "faults of the house ads, comma-separated: no-fill, load-error, show-error,\n"
                 "close-early, slow-load (default none)",
                 [&options](const std::string& option, const std::string& value) {
                     std::string problem;
                     const std::optional<HouseAdFaults> faults = HouseAdFaults::Parse(value, &problem);
                     if (!faults) {
                         throw UsageError(option + ": " + problem);
                     }
                     // Reached only when the whole list was understood; one bad entry refuses the
                     // option instead of keeping the good ones.
                     options.adFaults = *faults;
                 });
    parser.Flag("--save-heavy",
                "play run after run, each banked on its end screen, with a purchase, a stock spent or a\n"
                "rewarded video between runs",
                [&options](const std::string&, const std::string&) { options.saveHeavy = true; });
    parser.Value(
        "--save-report", "FILE", "write a line to FILE as each save goes to the disk and as it is done",
        [&options](const std::string&, const std::string& value) { options.saveReportPath = value; });
    shared_options::Replay(
        parser, options.replayPath,
        "play a run the game recorded (in $XDG_STATE_HOME/deepwake/runs/) from its start,\n"
        "with its time steps and input; it gives the seed, screen, step, ad faults and analytics");
    return parser;
}

// Refuses what would compete with the recording: another length, another source of input, or other
// saved progress. The seed, screen and step options are not tested here, since the recording's own
// values replace them.
void RefuseBesideReplay(const SimOptions& options) {
    if (options.replayPath.empty()) {
        return;
    }
    // --runs and --bot-skill are caught as well, because they set `untilEnd` and `bot`.
    if (options.frames || options.untilEnd || !options.inputPath.empty() || options.saveHeavy ||
        options.bot) {
        throw UsageError("--replay plays the recorded frames and input: it takes no --frames, --until-end, "
                         "--input, --save-heavy or --bot");
    }
    if (!options.prefsDir.empty()) {
        throw UsageError("--replay starts from the saved progress it recorded, in a fresh folder: it takes "
                         "no --prefs");
    }
}

} // namespace

std::uint64_t SimOptions::MaxFrames() const {
    // At the default step one run gets 1800 s x 60 = 108000 frames, and --runs 3 gets 324000. The
    // float step is slightly more than 1/60, so the quotient falls just short of 108000 and `ceil`
    // brings it up. At the smallest step and the most runs the product is about 1.8e12, well
    // within 64 bits.
    return static_cast<std::uint64_t>(std::ceil(kUntilEndCapSec / static_cast<double>(dtSec))) * runs;
}

SimOptions ParseSimOptions(const std::vector<std::string>& args) {
    SimOptions options;
    std::optional<ScreenSize> size;
    options.action = SimParser(options, size).Parse(args);
    // Without --size the defaults in SimOptions stand.
    if (size) {
        options.screenWidth = size->width;
        options.screenHeight = size->height;
    }
    // `frames` is an optional with no default filled in, so that an explicit --frames 600 can be
    // told from no --frames at all and refused beside --until-end.
    if (options.frames && options.untilEnd) {
        throw UsageError("--frames and --until-end (or --runs) exclude each other");
    }
    if (options.bot && !options.inputPath.empty()) {
        throw UsageError("--bot and --input exclude each other: the autoplayer makes the input");
    }
    if (options.saveHeavy && options.untilEnd) {
        throw UsageError("--save-heavy plays run after run, so it cannot run --until-end");
    }
    // Comes last, so a clash among the other options is reported before one with --replay.
    RefuseBesideReplay(options);
    return options;
}

std::string SimUsage() {
    // Nothing is parsed here; these two exist because the parser's callbacks need objects to refer
    // to.
    SimOptions unusedOptions;
    std::optional<ScreenSize> unusedSize;
    return SimParser(unusedOptions, unusedSize).Usage();
}

} // namespace dw
