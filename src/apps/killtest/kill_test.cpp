/*
 * Checks that a sudden kill never costs a save already reported done. Each round of RunKillTest
 * starts the simulator as a child process on the same preferences folder, kills it after a random
 * wait, then compares prefs.json with the saves listed in the child's report. The state found on
 * disk is carried into the next round, where it is the right answer if no new save was finished.
 * Faults are counted and described in the result, and the rounds go on after them.
 */
#include "apps/killtest/kill_test.h"

#include "platform/prefs_file.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dw {

namespace {

namespace fs = std::filesystem;

/// The report lines of one simulator process.
struct Report {
    /// Save number to the file's text, for every save queued.
    std::map<std::uint64_t, std::string> queued;
    // Number of the latest save reported done; empty when the process was killed before finishing
    // one.
    std::optional<std::uint64_t> lastDone;
    std::uint64_t done = 0;
};

/// Reads the complete lines of a report; a line cut short by the kill is left out.
Report ReadReport(const std::string& path) {
    Report report;
    // Reads at most 1 GiB. When nothing could be read the text is expected to hold no lines, which
    // leaves the report empty.
    const RegularFileRead read = ReadRegularFile(path, std::size_t{1} << 30);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = read.bytes.find('\n', start);
        if (end == std::string::npos) {
            break;
        }
        const std::string line = read.bytes.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        // A "done" line has no second space, so next is npos and the length below becomes huge;
        // substr then stops at the line's end. For "done 12", space is 4 and the number is "12".
        const std::size_t next = line.find(' ', space + 1);
        const std::uint64_t seq = std::stoull(line.substr(space + 1, next - space - 1));
        if (word == "queued") {
            // Takes all that follows the second space, so spaces inside the saved text are kept.
            report.queued[seq] = line.substr(next + 1);
        } else if (word == "done") {
            report.lastDone = seq;
            ++report.done;
        }
    }
    return report;
}

/// Starts the simulator; its output goes to `logPath`.
pid_t StartSim(const KillTestOptions& options, const std::string& prefs, const std::string& reportPath,
               const std::string& logPath, std::uint64_t seed) {
    // The frame count is set far beyond what a round can reach, so that the kill, not the end of
    // the run, stops the process.
    const std::vector<std::string> args = {
        options.simPath, "--save-heavy",       "--dt",    "0.05", "--frames",      "1000000000",
        "--seed",        std::to_string(seed), "--prefs", prefs,  "--save-report", reportPath};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Runs in the child only. Both output streams go to the log, which is emptied at each
        // start and so shows the latest round.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        // execv wants a null-ended array of mutable char pointers; they point into args, which
        // stays alive until the program is replaced. If execv returns at all, it failed, and the
        // child leaves with 127.
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(options.simPath.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Counts files with ".corrupt-" in their name. A folder that does not exist yet counts as 0,
// because the error code overload does not throw.
int CountKeptAside(const std::string& prefs) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(prefs, ignored)) {
        count += entry.path().filename().string().find(".corrupt-") != std::string::npos ? 1 : 0;
    }
    return count;
}

/// The saves prefs.json may hold after the kill, as parsed JSON.
std::vector<nlohmann::json> AllowedStates(const Report& report, const std::optional<nlohmann::json>& before) {
    // With save 5 the last one done and 7 the last one queued, 5, 6 and 7 are allowed: a later
    // save may have reached the disk before its report line did. With none done, every queued save
    // is allowed, and so is the state before.
    std::vector<nlohmann::json> allowed;
    if (!report.lastDone && before) {
        allowed.push_back(*before);
    }
    for (auto it = report.queued.lower_bound(report.lastDone.value_or(0)); it != report.queued.end(); ++it) {
        allowed.push_back(nlohmann::json::parse(it->second));
    }
    return allowed;
}

} // namespace

KillTestResult RunKillTest(const KillTestOptions& options) {
    KillTestResult result;
    const std::string prefs = (fs::path(options.folder) / "prefs").string();
    const std::string file = (fs::path(prefs) / "prefs.json").string();
    // The same seed gives the same waits, though where in the simulator's work each kill lands
    // still varies.
    std::mt19937_64 random(options.seed);
    std::optional<nlohmann::json> accepted;
    for (int kill = 1; kill <= options.kills; ++kill) {
        const std::string reportPath = (fs::path(options.folder) / "report.txt").string();
        const std::string logPath = (fs::path(options.folder) / "sim.log").string();
        // An old report must go first, or a child killed before writing its own would be judged by
        // the last round's saves.
        fs::remove(reportPath);
        const int asideBefore = CountKeptAside(prefs);
        const pid_t pid = StartSim(options, prefs, reportPath, logPath, options.seed + kill);
        // The added 1 makes the upper bound reachable: 300 ms gives 0 to 300000 microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (options.maxDelayMs * 1000 + 1)));
        ::kill(pid, SIGKILL);
        // Waiting reaps the child and makes sure it is gone before its files are read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++result.kills;
        const std::string where = "kill " + std::to_string(kill) + ": ";
        // Not ended by a signal means the child exited before the kill, so this round proves
        // nothing about saving and its files are not judged.
        if (!WIFSIGNALED(status)) {
            ++result.badStarts;
            result.faults.push_back(where + "the simulator ended on its own (exit " +
                                    std::to_string(WEXITSTATUS(status)) + "); see " + logPath);
            continue;
        }
        const Report report = ReadReport(reportPath);
        result.savesDone += report.done;
        // The map is ordered, so rbegin is the newest save queued; 7 queued against 5 done means
        // the kill came with saves pending.
        if (!report.queued.empty() && report.queued.rbegin()->first > report.lastDone.value_or(0)) {
            ++result.inFlight;
        }
        if (CountKeptAside(prefs) != asideBefore) {
            ++result.keptAside;
            result.faults.push_back(where + "the store kept a file aside as damaged in " + prefs);
        }
        const PrefsFile disk = ReadPrefsFile(file);
        // No file is right only while no round has found one and this one reported no save done.
        if (disk.status == PrefsFile::Status::Missing && !accepted && !report.lastDone) {
            continue;
        }
        if (disk.status != PrefsFile::Status::Loaded) {
            ++result.unparsable;
            result.faults.push_back(where + file + " does not read as preferences: " + disk.problem);
            continue;
        }
        const nlohmann::json state = nlohmann::json::parse(disk.bytes);
        const std::vector<nlohmann::json> allowed = AllowedStates(report, accepted);
        // Parsed values are compared, so spacing and key order do not matter.
        bool found = false;
        for (const nlohmann::json& candidate : allowed) {
            found = found || candidate == state;
        }
        if (!found) {
            ++result.lost;
            result.faults.push_back(where + file + " holds none of the " + std::to_string(allowed.size()) +
                                    " saves it may hold (last reported done: " +
                                    (report.lastDone ? std::to_string(*report.lastDone) : "none") + ")");
        }
        // Taken over even after a loss, so that one loss is not counted again in later rounds.
        accepted = state;
    }
    return result;
}

} // namespace dw
