/*
 * Runs the simulator from the command line and turns its outcome into text and an exit code. main
 * parses the arguments, answers help and version at once, then builds an input script, hands it to
 * a SimRun and prints what the run's summary and tallies hold. Results go to stdout and problems
 * to stderr. The exit code is 0 for a run without complaint, 1 for output not saved, a missed end
 * or some other exception, 2 for a bad command line or a SimError, and 3 for a broken invariant.
 */
#include "apps/cli/option_parser.h"
#include "apps/heap_count/alloc_counter.h"
#include "apps/sim/input_script.h"
#include "apps/sim/sim_error.h"
#include "apps/sim/sim_options.h"
#include "apps/sim/sim_run.h"

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void PrintSummary(const dw::SimSummary& summary) {
    // Tests whether a balance is there, not its value, so a balance of 0 prints as 0 and only an
    // absent one as "none". The named string also keeps the text alive for c_str() below.
    const std::string onDisk = summary.coinsOnDisk ? std::to_string(*summary.coinsOnDisk) : "none";
    std::printf(
        "frames %llu, distance %.1f m, coins this run %d, coin balance %d, balance on disk %s, state %s\n",
        static_cast<unsigned long long>(summary.frames), static_cast<double>(summary.distance),
        summary.coinsRun, summary.coins, onDisk.c_str(), summary.state.c_str());
}

/// 1 when the run's output did not reach the disk whole or the run missed its end; 0 otherwise.
int ExitCode(const dw::SimOptions& options, const dw::SimSummary& summary, const std::string& prefsFile) {
    // There is no early return: each problem prints its own line, so a run with a failed trace
    // that also missed its end reports both and still gives 1.
    int code = 0;
    if (!summary.traceError.empty()) {
        std::fprintf(stderr, "deepwake-sim: %s\n", summary.traceError.c_str());
        code = 1;
    }
    if (!summary.saved) {
        std::fprintf(stderr, "deepwake-sim: the run's progress could not be saved to %s (see above)\n",
                     prefsFile.c_str());
        code = 1;
    }
    // Missing the end counts only when the options asked to play until it; a run of fixed length
    // may stop anywhere.
    if (options.untilEnd && !summary.reachedEnd) {
        std::fprintf(stderr, "deepwake-sim: the run did not reach its end within %llu frames\n",
                     static_cast<unsigned long long>(options.MaxFrames()));
        code = 1;
    }
    return code;
}

/// One line per run that reached its end screen.
void PrintRuns(const std::vector<float>& distances) {
    for (std::size_t i = 0; i < distances.size(); ++i) {
        std::printf("run %zu: distance %.1f m\n", i + 1, static_cast<double>(distances[i]));
    }
}

/// With --bot: what the autoplayer did besides steering.
void PrintBotTally(const dw::BotTally& tally) {
    std::printf("bot: %d pauses, %d shop visits, %d videos watched, %d closed early, %d purchases, %d offers "
                "taken, %d revives, %d retries, %d homes\n",
                tally.pauses, tally.shopVisits, tally.videosWatched, tally.videosClosedEarly, tally.purchases,
                tally.offersTaken, tally.revivesTaken, tally.retries, tally.homes);
}

/// With --check: what the checks covered.
void PrintCheckTally(const dw::CheckTally& tally) {
    std::printf("check: invariants held over %llu frames (%llu checks, %llu saves read back, %llu frames of "
                "steady play without a heap allocation, at most %zu timed sequences at once)\n",
                static_cast<unsigned long long>(tally.framesChecked),
                static_cast<unsigned long long>(tally.checks),
                static_cast<unsigned long long>(tally.savesReadBack),
                static_cast<unsigned long long>(tally.steadyFrames), tally.peakSequences);
}

} // namespace

int main(int argc, char** argv) {
    dw::SimOptions options;
    try {
        // argv[0], the program's name, is left out. Parsing has its own try block so that a usage
        // error prints the usage text too, which errors of the run itself do not.
        options = dw::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const dw::UsageError& error) {
        std::fprintf(stderr, "deepwake-sim: %s\n%s", error.what(), dw::SimUsage().c_str());
        return 2;
    }
    if (options.action == dw::CommandLineAction::ShowHelp) {
        std::fputs(dw::SimUsage().c_str(), stdout);
        return 0;
    }
    if (options.action == dw::CommandLineAction::ShowVersion) {
        std::puts(dw::VersionLine("deepwake-sim").c_str());
        return 0;
    }
    try {
        // Without an input path the run gets a default-constructed script, and no file is opened.
        dw::InputScript script =
            options.inputPath.empty() ? dw::InputScript{} : dw::InputScript::Load(options.inputPath);
        dw::SimRun run(options, std::move(script));
        // Must come before Run. The per-thread counter is passed because other threads'
        // allocations cannot move it.
        run.CountAllocationsWith(dw_thread_heap_allocations);
        const dw::SimSummary summary = run.Run();
        // The input is saved only after Run has returned; a run that throws goes straight to the
        // handlers below and prints none of the results.
        if (!options.saveInputPath.empty()) {
            run.SaveInput(options.saveInputPath);
        }
        if (options.untilEnd) {
            PrintRuns(summary.runDistances);
        }
        if (run.Bot() != nullptr) {
            PrintBotTally(run.Bot()->Tally());
        }
        if (run.Check() != nullptr) {
            PrintCheckTally(run.Check()->Tally());
        }
        PrintSummary(summary);
        // Decided last, after the results are printed, so a run that ends with code 1 still shows
        // its summary.
        return ExitCode(options, summary, run.PrefsFolder() + "/prefs.json");
    } catch (const dw::InvariantBroken& broken) {
        // The seed and the frame are printed so that the failing moment can be found again.
        std::fprintf(stderr, "deepwake-sim: invariant broken: seed %llu, frame %llu: %s\n",
                     static_cast<unsigned long long>(options.seed),
                     static_cast<unsigned long long>(broken.frame), broken.what());
        return 3;
    } catch (const dw::SimError& error) {
        std::fprintf(stderr, "deepwake-sim: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deepwake-sim: %s\n", error.what());
        return 1;
    }
}
