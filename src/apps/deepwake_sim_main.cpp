#include "apps/cli/option_parser.h"
#include "apps/sim/input_script.h"
#include "apps/sim/sim_error.h"
#include "apps/sim/sim_options.h"
#include "apps/sim/sim_run.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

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
        std::printf("frames %llu, distance %.1f m, coins this run %d, coin balance %d, state %s\n",
                    static_cast<unsigned long long>(summary.frames), static_cast<double>(summary.distance),
                    summary.coinsRun, summary.coins, summary.state.c_str());
        if (options.untilEnd && !summary.reachedEnd) {
            std::fprintf(stderr, "deepwake-sim: the run did not reach its end within %llu frames\n",
                         static_cast<unsigned long long>(options.MaxFrames()));
            return 1;
        }
    } catch (const dw::SimError& error) {
        std::fprintf(stderr, "deepwake-sim: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deepwake-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
