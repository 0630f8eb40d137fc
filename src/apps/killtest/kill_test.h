#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

struct KillTestOptions {
    /// The simulator to start (deepwake-sim).
    std::string simPath;
    /// A folder of the test's own: the preferences live in its "prefs" folder, the reports beside it.
    std::string folder;
    int kills = 100;
    std::uint64_t seed = 1;
    /// Each kill comes after a random wait of 0 to this many milliseconds from the start.
    int maxDelayMs = 300;
};

/// What the kills came to. Everything but `kills`, `inFlight` and `savesDone` must be 0.
struct KillTestResult {
    int kills = 0;
    /// Kills that came while a save was queued or being written and not yet reported done.
    int inFlight = 0;
    /// Kills after which prefs.json did not read as a whole, right preferences file.
    int unparsable = 0;
    /// Kills after which prefs.json held none of the saves it may hold: the last one reported done, or a
    /// later one (or the state before, when none was reported done).
    int lost = 0;
    /// Starts after which the store kept a file aside as damaged.
    int keptAside = 0;
    /// Starts refused or ended before the kill (a lock left behind would show here).
    int badStarts = 0;
    std::uint64_t savesDone = 0;
    /// One line for each fault seen.
    std::vector<std::string> faults;
};

/// Starts the simulator in its save-heavy mode on one preferences folder again and again, kills it with
/// SIGKILL at a random moment each time, and checks the file it leaves against the saves it reported
/// (see SaveReport).
KillTestResult RunKillTest(const KillTestOptions& options);

} // namespace dw
