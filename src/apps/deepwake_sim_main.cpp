#include "apps/cli/option_parser.h"
#include "apps/sim/input_script.h"
#include "apps/sim/sim_error.h"
#include "apps/sim/sim_options.h"
#include "apps/sim/sim_run.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void PrintSummary(const dw::SimSummary& summary) {
    const std::string onDisk = summary.coinsOnDisk ? std::to_string(*summary.coinsOnDisk) : "none";
    std::printf(
        "frames %llu, distance %.1f m, coins this run %d, coin balance %d, balance on disk %s, state %s\n",
        static_cast<unsigned long long>(summary.frames), static_cast<double>(summary.distance),
        summary.coinsRun, summary.coins, onDisk.c_str(), summary.state.c_str());
}

/// 1 when the run's output did not reach the disk whole or the run missed its end; 0 otherwise.
int ExitCode(const dw::SimOptions& options, const dw::SimSummary& summary, const std::string& prefsFile) {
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
    if (options.untilEnd && !summary.reachedEnd) {
        std::fprintf(stderr, "deepwake-sim: the run did not reach its end within %llu frames\n",
                     static_cast<unsigned long long>(options.MaxFrames()));
        code = 1;
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    dw::SimOptions options;
    try {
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
        dw::InputScript script =
            options.inputPath.empty() ? dw::InputScript{} : dw::InputScript::Load(options.inputPath);
        dw::SimRun run(options, std::move(script));
        const dw::SimSummary summary = run.Run();
        PrintSummary(summary);
        return ExitCode(options, summary, run.PrefsFolder() + "/prefs.json");
    } catch (const dw::SimError& error) {
        std::fprintf(stderr, "deepwake-sim: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deepwake-sim: %s\n", error.what());
        return 1;
    }
}
