/*
 * Records runs of a headless game and checks the recording by playing it back: the simulator must
 * produce the same trace line for every frame. Scene, recorder and run work in step, with the
 * recorder called after each step of the run to take down what that frame used. The other tests
 * cover the folder around the recordings: which old files are deleted, where the folder lies, and
 * that a run goes on when it cannot be recorded.
 */
#include "apps/replay/replay_folder.h"
#include "apps/replay/replay_recorder.h"
#include "apps/sim/input_script.h"
#include "apps/sim/sim_run.h"
#include "backend/scoped_env.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

/// A trace line without its log lines (the recorder logs where it records).
std::string WithoutLog(const std::string& line) {
    // The cut also drops the closing brace, so the result is fit for comparing as text but not for
    // parsing. A line without a log is kept whole, since `find` then gives `npos`.
    return line.substr(0, line.find(",\"log\":"));
}

/// A headless game played as a window plays it: a time step that changes from frame to frame, presses
/// through the one button path and the free screen, recorded as the window game records.
std::vector<std::string> PlayAndRecord(const fs::path& folder, std::string& recording) {
    const InputScript script = InputScript::Parse("5 button PlayTriggerer\n"
                                                  "150 press\n170 release\n200 press\n232 release\n"
                                                  "300 key Escape\n340 key Escape\n");
    SimOptions options;
    options.seed = 4;
    options.screenWidth = 1024;
    options.screenHeight = 640;
    SimRun run(options, script);
    ReplayStart start;
    start.seed = options.seed;
    start.width = options.screenWidth;
    start.height = options.screenHeight;
    // Taken before the first step, because the recording has to hold the progress the run began
    // with, not what it earned later.
    start.progress = run.GetScene().Prefs().ValuesText();
    std::vector<std::string> trace;
    {
        // The inner block ends the recorder before the run whose scene it was given.
        ReplayRecorder recorder(run.GetScene(), folder.string(), start, 0, 1);
        const float steps[] = {1.0f / 60.0f, 1.0f / 45.0f, 0.0123f, 0.05f};
        for (std::uint64_t frame = 0; frame < 700; ++frame) {
            // The step has to be set before `Step`, which uses it. The four values take turns, and
            // 0.05 is the longest step a replay file accepts.
            run.Runner().SetDeltaSec(steps[frame % 4]);
            // `frame` counts from 0, so this is the 401st frame of the run.
            const bool focusLost = frame == 400;
            if (focusLost) {
                // As the window's backend answers a lost focus, before the frame's input step.
                run.GetScene().GetInput().ReleaseAll();
                run.GetScene().GetApp().focusLost = true;
            }
            run.Step();
            // Comes after the step, once the frame's input and time step are settled. The lost
            // focus is handed over as an argument, since it came from outside the script.
            recorder.AfterFrame(focusLost);
            trace.push_back(WithoutLog(run.LastTraceLine()));
        }
        // The recording has to be finished before its path is given to a replay.
        EXPECT_TRUE(recorder.Finish());
        recording = recorder.Path();
    }
    return trace;
}

TEST(ReplayRecorderTest, TheSimulatorReplaysARecordedGameFrameForFrame) {
    const TempFolder temp("deepwake-recorder-same");
    const fs::path folder(temp.Path());
    std::string recording;
    const std::vector<std::string> played = PlayAndRecord(folder, recording);
    ASSERT_FALSE(recording.empty());

    // Only the path is set: the seed 4 and the 1024x640 screen have to come from the recording, or
    // the traces would part.
    SimOptions options;
    options.replayPath = recording;
    SimRun replay(options, InputScript{});
    for (std::size_t frame = 0; frame < played.size(); ++frame) {
        replay.Step();
        // Stops at the first frame that differs, as later differences would mostly follow from it.
        ASSERT_EQ(WithoutLog(replay.LastTraceLine()), played[frame]) << "frame " << frame + 1;
    }
    // Makes sure that the comparison really covered the lost focus. The script's last key comes at
    // frame 340, so nothing resumes the game after the pause and it lasts to the end.
    EXPECT_NE(played.back().find("\"state\":\"paused\""), std::string::npos)
        << "the window's focus loss at frame 401 paused the run: " << played.back();
}

// The 25 old recordings and the new one make 26, of which the newest 20 stay: the six oldest,
// 1000000 to 1000005, are deleted. A file with another name and a folder that merely ends in
// `.replay` must both survive.
TEST(ReplayRecorderTest, KeepsTheNewestRecordingsAndNothingElseIsTouched) {
    const TempFolder temp("deepwake-recorder-kept");
    const fs::path folder(temp.Path());
    for (int i = 0; i < 25; ++i) {
        std::ofstream(folder / ReplayFileName(1000000 + i, 7)) << "old";
    }
    std::ofstream(folder / "notes.txt") << "mine";
    fs::create_directories(folder / "run-folder.replay");
    SimRun run(SimOptions{}, InputScript{});
    ReplayRecorder recorder(run.GetScene(), folder.string(), ReplayStart{}, 2000000, 7);
    ASSERT_TRUE(recorder.IsRecording());
    EXPECT_TRUE(recorder.Finish());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (int i = 6; i < 25; ++i) {
        expected.push_back(ReplayFileName(1000000 + i, 7));
    }
    expected.push_back(ReplayFileName(2000000, 7));
    expected.push_back("notes.txt");
    expected.push_back("run-folder.replay");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// A relative XDG_STATE_HOME counts as unset and falls back to HOME. With neither variable the
// result is an empty path, which the recorder then reports, as the next test shows.
TEST(ReplayRecorderTest, RunsAreRecordedInTheStateFolderOfXdgStateHomeElseOfHome) {
    const struct {
        const char* xdgStateHome;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/xdg/state", "/home/p", "/xdg/state/deepwake/runs"},
        {nullptr, "/home/p", "/home/p/.local/state/deepwake/runs"},
        {"relative/state", "/home/p", "/home/p/.local/state/deepwake/runs"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << " "
                                        << (c.home ? c.home : "(unset)"));
        const ScopedEnv xdg("XDG_STATE_HOME", c.xdgStateHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultReplayFolder(), c.folder);
    }
}

// The second path runs through a regular file, so no folder can be made there. A recorder that
// failed to start must still accept the usual calls: `AfterFrame` does no harm, `Finish` returns
// false, and the reason is in the run's log as a warning.
TEST(ReplayRecorderTest, AFolderThatCannotBeUsedIsReportedAndThePlayGoesOn) {
    const TempFolder temp("deepwake-recorder-unusable");
    const fs::path folder(temp.Path());
    std::ofstream(folder / "a file") << "not a folder";
    const struct {
        std::string folder;
        const char* message;
    } cases[] = {
        {"", "neither XDG_STATE_HOME nor HOME is an absolute path"},
        {(folder / "a file" / "runs").string(), "cannot make the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        SimRun run(SimOptions{}, InputScript{});
        ReplayRecorder recorder(run.GetScene(), c.folder, ReplayStart{}, 0, 1);
        EXPECT_FALSE(recorder.IsRecording());
        run.Step();
        recorder.AfterFrame(false);
        EXPECT_FALSE(recorder.Finish());
        EXPECT_TRUE(run.GetScene().GetLog().Contains(LogLevel::Warning, "Replay: this run is not recorded"));
        EXPECT_TRUE(run.GetScene().GetLog().Contains(LogLevel::Warning, c.message));
        EXPECT_EQ(run.Frame(), 1u);
    }
}

} // namespace
} // namespace dw
