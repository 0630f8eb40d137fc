// deepwake-killtest: kills the simulator at random moments while it saves, and checks what each kill
// leaves on disk.
//
//   deepwake-killtest --sim PATH --folder DIR [--kills N] [--seed S] [--max-delay-ms MS]
#include "apps/killtest/kill_test.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: deepwake-killtest --sim PATH --folder DIR [--kills N] [--seed S] [--max-delay-ms MS]\n"
    "  --sim PATH          the simulator (deepwake-sim)\n"
    "  --folder DIR        an empty folder for the preferences and the simulator's reports\n"
    "  --kills N           how many times to start and kill it (default 100)\n"
    "  --seed S            seed of the kill moments and of the simulated play (default 1)\n"
    "  --max-delay-ms MS   each kill comes 0 to MS milliseconds after the start (default 300)\n";

// The whole text must be the number: "12ms" stops at 'm' and fails, as do an empty text, a leading
// space and a number too large for T. A failed call may still have changed `value` ("12ms" stores
// 12), so the caller must not use it then.
template <class T> bool ParseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseArgs(int argc, char** argv, dw::KillTestOptions& options) {
    // Reads name and value in pairs; the bound keeps `argv[i + 1]` a real argument. A last name
    // without a value is left unread here and caught by the count below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view arg = argv[i];
        const std::string_view value = argv[i + 1];
        bool ok = true;
        if (arg == "--sim") {
            options.simPath = std::string(value);
        } else if (arg == "--folder") {
            options.folder = std::string(value);
        } else if (arg == "--kills") {
            ok = ParseNumber(value, options.kills) && options.kills > 0;
        } else if (arg == "--seed") {
            ok = ParseNumber(value, options.seed);
        } else if (arg == "--max-delay-ms") {
            // Zero is allowed here, unlike for the kills: it lets every kill come straight after
            // the start.
            ok = ParseNumber(value, options.maxDelayMs) && options.maxDelayMs >= 0;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    // The program's name plus whole pairs makes `argc` odd: two pairs give 5, a missing value
    // gives 4. The two paths have no default in the usage text and must be given.
    return argc % 2 == 1 && !options.simPath.empty() && !options.folder.empty();
}

} // namespace

int main(int argc, char** argv) {
    dw::KillTestOptions options;
    if (!ParseArgs(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const dw::KillTestResult result = dw::RunKillTest(options);
    for (const std::string& fault : result.faults) {
        std::fprintf(stderr, "deepwake-killtest: %s\n", fault.c_str());
    }
    std::printf("killtest: %d kills (%d with a save in flight), %d files unparsable, %d values lost, "
                "%d files kept aside, %d bad starts; %llu saves reported done\n",
                result.kills, result.inFlight, result.unparsable, result.lost, result.keptAside,
                result.badStarts, static_cast<unsigned long long>(result.savesDone));
    // Only these four counts decide the exit code. Kills with a save in flight and saves reported
    // done are printed to show how much the run exercised, and do not fail it.
    const bool clean =
        result.unparsable == 0 && result.lost == 0 && result.keptAside == 0 && result.badStarts == 0;
    return clean ? 0 : 1;
}
