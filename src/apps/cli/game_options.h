#pragma once

#include "apps/cli/option_parser.h"
#include "apps/cli/shared_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dw {

/// What the windowed game was asked to do on its command line.
struct GameOptions {
    std::uint64_t seed = 1;
    /// Folder of the saved progress; empty uses the user's data folder.
    std::string prefsFolder;
    /// The window's size in points; unset leaves it to the saved window or the default.
    std::optional<ScreenSize> size;
    /// --fullscreen (true) or --windowed (false); unset leaves it as the window was last time.
    std::optional<bool> fullscreen;
    /// Run this many frames at a fixed step, then exit.
    std::optional<std::uint64_t> frames;
    /// Start a run after this frame, as a press on TAP TO PLAY does without the pilot's animation.
    std::optional<std::uint64_t> startAt;
    std::string screenshot;
    std::string inputPath;
    std::string tracePath;
    /// Pickups the submarine collects, each after its frame.
    std::vector<std::pair<std::string, std::uint64_t>> powerUps;
    /// Record no analytics events in this launch.
    bool noAnalytics = false;
    /// Time this many frames of a scripted run in the window against a bare SDL loop, print both, exit.
    std::optional<std::uint64_t> benchFrames;
    /// Play this recorded run in the window instead of a game of the player's.
    std::string replayPath;
    /// Print the frame statistics of the whole run at exit.
    bool stats = false;
    CommandLineAction action = CommandLineAction::Run;
};

/// Parses the arguments after the program's name. Throws UsageError naming the offending option.
GameOptions ParseGameOptions(const std::vector<std::string>& args);

/// The game's usage text, for --help and after an option error.
std::string GameUsage();

} // namespace dw
