// Runs recorded in the real window: a short game played with xdotool, then given to the simulator and
// played back in the window, must be the same run frame for frame; a display that goes away still
// leaves a whole recording.
#include "window/window_fixture.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace dw {
namespace {

using namespace test;

using ReplayWindowTest = GameWindowTest;

/// Every trace line of a file, without its log lines (a played game logs what its window and devices do).
std::vector<nlohmann::json> TraceWithoutLogs(const fs::path& path) {
    std::vector<nlohmann::json> frames;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        nlohmann::json frame = nlohmann::json::parse(line);
        frame.erase("log");
        frames.push_back(std::move(frame));
    }
    return frames;
}

/// The first frame and field in which two traces differ, in words; empty when they agree.
std::string FirstDifference(const std::vector<nlohmann::json>& played,
                            const std::vector<nlohmann::json>& replayed) {
    for (std::size_t i = 0; i < std::min(played.size(), replayed.size()); ++i) {
        if (played[i] == replayed[i]) {
            continue;
        }
        for (const auto& [field, value] : played[i].items()) {
            if (!replayed[i].contains(field) || replayed[i].at(field) != value) {
                return "frame " + std::to_string(i + 1) + ", field " + field + ": played " + value.dump() +
                       ", replayed " +
                       (replayed[i].contains(field) ? replayed[i].at(field).dump() : "nothing");
            }
        }
        return "frame " + std::to_string(i + 1) + ": the replay has fields the game had not";
    }
    if (played.size() != replayed.size()) {
        return "the game ran " + std::to_string(played.size()) + " frames, the replay " +
               std::to_string(replayed.size());
    }
    return {};
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

CommandResult RunSim(const std::vector<std::string>& args, const fs::path& outputFile) {
    std::vector<std::string> argv{std::string(DW_BINARY_DIR) + "/deepwake-sim"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, ChildEnvironment(), outputFile.string(), kReportLimit);
}

TEST_F(ReplayWindowTest, ARecordedGameReplaysInTheSimulatorAndTheWindowToTheSameEndState) {
    StartGame();
    TraceFollower trace(TracePath());
    ASSERT_TRUE(trace.WaitForEvent("analyticsReady")) << GameLog();
    // Space plays; two climbs of different lengths, then the submarine sinks onto the hazards and the run
    // is banked on the end screen.
    Press({"key", "space"});
    ASSERT_TRUE(trace.WaitForEvent("moveToStartDone")) << "Space did not start a run" << GameLog();
    for (const std::uint64_t held : {20u, 8u}) {
        Press({"mousemove", std::to_string(kScreenWidth / 2), std::to_string(kScreenHeight / 2), "mousedown",
               "1"});
        ASSERT_TRUE(trace.WaitFrames(held));
        Press({"mouseup", "1"});
        ASSERT_TRUE(trace.WaitFrames(10));
    }
    ASSERT_TRUE(trace.WaitForEvent("bank")) << "the run never ended" << GameLog();
    ASSERT_EQ(StopGame(), 0) << GameLog();

    const std::vector<fs::path> recordings = FilesIn(StateFolder() / "deepwake" / "runs");
    ASSERT_EQ(recordings.size(), 1u) << "the game recorded no run, or more than one" << GameLog();
    const fs::path replayed = TracePath().parent_path() / "replayed.jsonl";
    const fs::path simOutput = TracePath().parent_path() / "sim.log";
    const CommandResult sim =
        RunSim({"--replay", recordings.front().string(), "--trace", replayed.string()}, simOutput);
    const std::string simLog = ReadFile(simOutput);
    ASSERT_EQ(sim.exitCode, std::optional<int>(0)) << simLog;

    // The end state the window reported: its last trace line and the balance it saved.
    const std::vector<nlohmann::json> played = TraceWithoutLogs(TracePath());
    ASSERT_FALSE(played.empty());
    const nlohmann::json& end = played.back();
    std::ifstream saved(PrefsFolder() / "prefs.json");
    const int savedBalance = nlohmann::json::parse(saved).at("int").at("Coin ammount").get<int>();
    char expected[160];
    std::snprintf(
        expected, sizeof expected,
        "frames %zu, distance %.1f m, coins this run %d, coin balance %d, balance on disk %d, state end",
        played.size(), end.at("distance").get<double>(), end.at("coinsRun").get<int>(),
        end.at("coins").get<int>(), savedBalance);
    EXPECT_NE(simLog.find(expected), std::string::npos) << "expected: " << expected << "\n" << simLog;
    EXPECT_GT(end.at("distance").get<double>(), 0.0);
    // Frame for frame the same run, not only the same end.
    EXPECT_EQ(FirstDifference(played, TraceWithoutLogs(replayed)), "");

    // Played back in the window, in its own time, it is the same run again; the player's saved progress
    // and recorded runs are left as they were.
    const std::string savedBefore = ReadFile(PrefsFolder() / "prefs.json");
    const fs::path watched = TracePath().parent_path() / "watched.jsonl";
    const fs::path watchOutput = TracePath().parent_path() / "watch.log";
    const CommandResult watch =
        RunGameToItsEnd({"--replay", recordings.front().string(), "--trace", watched.string()}, watchOutput);
    EXPECT_EQ(watch.exitCode, std::optional<int>(0)) << ReadFile(watchOutput);
    EXPECT_EQ(FirstDifference(played, TraceWithoutLogs(watched)), "");
    EXPECT_EQ(ReadFile(PrefsFolder() / "prefs.json"), savedBefore);
    EXPECT_EQ(FilesIn(StateFolder() / "deepwake" / "runs").size(), 1u)
        << "the playback was recorded as a run";
}

TEST_F(ReplayWindowTest, ALostDisplayStillLeavesAWholeRecording) {
    StartGame();
    TraceFollower trace(TracePath());
    ASSERT_TRUE(trace.WaitForEvent("analyticsReady")) << GameLog();
    Press({"key", "space"});
    ASSERT_TRUE(trace.WaitForEvent("runStart")) << "Space did not start a run" << GameLog();
    StopDisplay();
    const std::optional<int> exitCode = Game().WaitFor(kReportLimit);
    ASSERT_TRUE(exitCode.has_value()) << "the game ran on without its display" << GameLog();
    EXPECT_EQ(*exitCode, 1) << GameLog();

    const std::vector<fs::path> recordings = FilesIn(StateFolder() / "deepwake" / "runs");
    ASSERT_EQ(recordings.size(), 1u) << GameLog();
    EXPECT_NE(GameLogText().find("Replay: recorded "), std::string::npos) << GameLog();
    const fs::path simOutput = TracePath().parent_path() / "sim.log";
    const CommandResult sim = RunSim({"--replay", recordings.front().string()}, simOutput);
    EXPECT_EQ(sim.exitCode, std::optional<int>(0)) << ReadFile(simOutput);
    EXPECT_EQ(ReadFile(simOutput).find("without its end mark"), std::string::npos) << ReadFile(simOutput);
}

} // namespace
} // namespace dw
