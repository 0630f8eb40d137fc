#pragma once

#include "apps/cli/option_parser.h"
#include "services/house_ad_faults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dw {

/// What one headless run of the game does, as given on the simulator's command line.
struct SimOptions {
    std::uint64_t seed = 1;
    float dtSec = 1.0f / 60.0f;
    /// Number of frames to run; unset with `untilEnd` (or neither: the default length).
    std::optional<std::uint64_t> frames;
    /// Run until the run reaches its end state, at most `maxFrames` frames.
    bool untilEnd = false;
    /// With `untilEnd`: the number of runs to reach their end screen.
    std::uint64_t runs = 1;
    /// The autoplayer plays (--bot), at this skill from 0 (random presses) to 1 (its best).
    bool bot = false;
    float botSkill = 1.0f;
    /// Check the game's invariants after every frame (--check).
    bool check = false;
    std::string inputPath;
    /// Preferences folder; empty means a fresh temporary folder removed at exit.
    std::string prefsDir;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::string tracePath;
    /// Where the input played is written at the end, as an input script (--save-input).
    std::string saveInputPath;
    /// No analytics provider: nothing is sent.
    bool noAnalytics = false;
    /// The frame before which the analytics provider's check succeeds.
    std::uint64_t analyticsReadyFrame = kDefaultAnalyticsReadyFrame;
    /// Play run after run, banking each and buying or spending between them, to make many saves.
    bool saveHeavy = false;
    /// Where to write the save report (see SaveReport); empty for none.
    std::string saveReportPath;
    /// A run recorded by the game in a window, played instead of a script; its start replaces the seed,
    /// screen, time step, ad faults and analytics options. Empty for none.
    std::string replayPath;
    CommandLineAction action = CommandLineAction::Run;
    /// Faults the house ad provider makes (--ad-faults).
    HouseAdFaults adFaults;

    /// The range of --dt: below the minimum a run would take too many frames to ever end.
    static constexpr double kMinDtSec = 1e-4;
    static constexpr double kMaxDtSec = 0.05;
    /// Frames run when neither --frames nor --until-end is given.
    static constexpr std::uint64_t kDefaultFrames = 600;
    /// One second into the run at the default step, as a real check takes a moment.
    static constexpr std::uint64_t kDefaultAnalyticsReadyFrame = 60;
    /// The most runs --runs takes.
    static constexpr std::uint64_t kMaxRuns = 100000;
    /// Safety cap of --until-end, in seconds of game time (for each run of --runs).
    static constexpr double kUntilEndCapSec = 1800.0;

    /// The number of frames --until-end may take at this delta.
    std::uint64_t MaxFrames() const;
};

/// Parses the arguments after the program name. Throws UsageError naming the
/// offending option on anything it cannot use.
SimOptions ParseSimOptions(const std::vector<std::string>& args);

/// The usage text printed for --help and after an option error.
std::string SimUsage();

} // namespace dw
