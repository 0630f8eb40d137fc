/*
 * Runs the simulator as a separate process and judges it from outside, by its exit code, its two
 * output streams, the trace with one JSON object per line, and the preferences file. A test writes
 * its scripts into the fixture's folder, passes the options to Sim and reads back what the run
 * left there. The exit codes follow one scheme: 0 for a run that finished, 1 for a run that went
 * ahead but could not store its results, 2 for options, input or a folder that were refused.
 * Refusals are also checked for what must be absent, such as a trace file or a summary.
 */
#include "binary_fixture.h"
#include "platform/log.h"
#include "platform/preferences.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace dw {
namespace {

namespace fs = std::filesystem;

using SimBinaryTest = test::BinaryTest;
using test::Result;

TEST_F(SimBinaryTest, FirstLaunchWritesTheDefaultsAndTheNextLaunchReadsThem) {
    const std::string prefs = Path("prefs");
    const Result first = Sim("--frames 3 --prefs " + prefs);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    nlohmann::json stored = nlohmann::json::parse(Read(prefs + "/prefs.json"));
    EXPECT_EQ(stored["int"]["Coin ammount"], 1500);
    EXPECT_EQ(stored["int"]["Best Distance"], 0);
    EXPECT_EQ(stored["int"]["Mission3"], 2);
    // find_first_not_of gives npos when the text has no character other than '0'. The length is
    // left open, so an empty text passes too.
    EXPECT_EQ(stored["text"]["Missions"].get<std::string>().find_first_not_of('0'), std::string::npos);

    // What is stored, not the defaults, is what the next launch starts from.
    stored["int"]["Coin ammount"] = 4321;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the second process opens it.
    std::ofstream(prefs + "/prefs.json") << stored.dump();
    const Result second = Sim("--frames 3 --prefs " + prefs + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("coin balance 4321"), std::string::npos) << second.out;
    std::istringstream trace(Read(Path("trace.jsonl")));
    std::string line;
    ASSERT_TRUE(std::getline(trace, line));
    // The very first trace line must already carry 4321, so the stored values have to be loaded
    // before the first frame is recorded.
    EXPECT_EQ(nlohmann::json::parse(line)["coins"], 4321);
    EXPECT_EQ(nlohmann::json::parse(Read(prefs + "/prefs.json"))["int"]["Coin ammount"], 4321);
}

TEST_F(SimBinaryTest, SameSeedAndScriptWriteTheSameTraceInTwoProcesses) {
    Write("script.txt", "10 start\n200 press\n260 release\n500 key Space\n");
    const std::string args = "--seed 9 --frames 1200 --input " + Path("script.txt") + " --trace ";
    // Two processes, not two runs inside one, so that anything that varies between processes, such
    // as memory addresses, would show as a difference in the bytes.
    ASSERT_EQ(Sim(args + Path("a.jsonl")).exitCode, 0);
    ASSERT_EQ(Sim(args + Path("b.jsonl")).exitCode, 0);
    const std::string a = Read(Path("a.jsonl"));
    EXPECT_EQ(a, Read(Path("b.jsonl")));
    // Each frame writes one line ending in a newline, so 1200 frames give 1200 of them. The count
    // also keeps two empty traces from passing as equal.
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 1200);
}

TEST_F(SimBinaryTest, MalformedScriptNamesTheLineAndNoRunStarts) {
    Write("script.txt", "# warm up\n10 start\n20 climb\n");
    const Result result = Sim("--input " + Path("script.txt") + " --trace " + Path("trace.jsonl"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("line 3"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("'20 climb'"), std::string::npos) << result.err;
    // The script has to be parsed before the trace is opened, or a refused run would leave an
    // empty trace file behind.
    EXPECT_FALSE(fs::exists(Path("trace.jsonl")));
    EXPECT_TRUE(result.out.empty());
}

TEST_F(SimBinaryTest, AReplayThatCannotBePlayedIsRefusedWithCodeTwoBeforeAnyFrame) {
    Write("short.replay", "DWREP");
    // The last two cases name the same file that is too short, yet the message must still name the
    // option a replay does not take.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--replay " + Path("short.replay"), "replay " + Path("short.replay") + " refused: it is too short"},
        {"--replay " + Path("missing.replay"), "replay " + Path("missing.replay") + " cannot be read"},
        {"--replay " + Path("short.replay") + " --prefs " + Path("prefs"), "it takes no --prefs"},
        {"--replay " + Path("short.replay") + " --frames 5", "it takes no --frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result result = Sim(c.args + " --trace " + Path("trace.jsonl"));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(Path("trace.jsonl")));
        // The third case passes this folder as --prefs, so its absence shows that the refusal
        // comes before a store is opened there.
        EXPECT_FALSE(fs::exists(Path("prefs")));
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(SimBinaryTest, BadOptionsAndUnknownButtonsExitWithCodeTwo) {
    const Result option = Sim("--frames ten");
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("--frames"), std::string::npos);
    EXPECT_NE(option.err.find("usage: deepwake-sim"), std::string::npos);

    Write("script.txt", "5 button Nowhere\n");
    const Result button = Sim("--frames 20 --input " + Path("script.txt"));
    EXPECT_EQ(button.exitCode, 2);
    EXPECT_NE(button.err.find("line 1: frame 5: no button named Nowhere"), std::string::npos) << button.err;

    // The shop button rides on the closed top panel, above the screen.
    Write("hidden.txt", "# the top panel is closed\n7 button Shop\n");
    const Result hidden = Sim("--frames 20 --input " + Path("hidden.txt"));
    EXPECT_EQ(hidden.exitCode, 2);
    EXPECT_NE(hidden.err.find("line 2: frame 7: button Shop is not on the screen"), std::string::npos)
        << hidden.err;
}

TEST_F(SimBinaryTest, UntilEndRunsToTheEndScreenAndBanksTheCoins) {
    // Without a press the submarine dives to the bottom and meets the first hazard there.
    Write("script.txt", "10 start\n");
    const Result result =
        Sim("--until-end --input " + Path("script.txt") + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("state end"), std::string::npos) << result.out;
    std::istringstream trace(Read(Path("trace.jsonl")));
    std::string line;
    std::string last;
    // The getline that fails at the end of the text can clear its string, so the last complete
    // record is kept in a variable of its own.
    while (std::getline(trace, line)) {
        last = line;
    }
    const nlohmann::json end = nlohmann::json::parse(last);
    EXPECT_EQ(end["state"], "end");
    // Without --prefs the run starts from the default balance of 1500, so a run that collects 12
    // coins must end with 1512. The trace supplies the run's share, which keeps the test
    // independent of how many coins lie on the way.
    EXPECT_EQ(end["coins"].get<int>(), 1500 + end["coinsRun"].get<int>());
}

TEST_F(SimBinaryTest, PowerupLineShieldsTheSubmarineThroughAHazardToTheEndOfTheRun) {
    // The shield takes the first hazard at the bottom, so the run ends later than without it.
    Write("plain.txt", "10 start\n");
    Write("shielded.txt", "10 start\n100 powerup Shield\n");
    // Plays one script to the end screen and returns the frame number of the last trace line with
    // the count of frames that had the shield up. The checks inside are EXPECT because a failing
    // ASSERT returns without a value, which does not compile in a lambda that returns one.
    const auto endFrame = [&](const std::string& script) {
        const Result result =
            Sim("--until-end --input " + Path(script) + " --trace " + Path(script + ".jsonl"));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::istringstream trace(Read(Path(script + ".jsonl")));
        std::string line;
        int shieldedFrames = 0;
        nlohmann::json last;
        while (std::getline(trace, line)) {
            last = nlohmann::json::parse(line);
            shieldedFrames += last["sub"]["shield"].get<bool>() ? 1 : 0;
        }
        EXPECT_TRUE(last["sub"]["crashed"].get<bool>());
        return std::make_pair(last["frame"].get<int>(), shieldedFrames);
    };
    const auto [plainEnd, plainShielded] = endFrame("plain.txt");
    const auto [shieldedEnd, shieldedFrames] = endFrame("shielded.txt");
    EXPECT_EQ(plainShielded, 0);
    // A count above zero shows that the script line really raised the shield, so the later end is
    // not credited to a shield that never appeared.
    EXPECT_GT(shieldedFrames, 0);
    EXPECT_GT(shieldedEnd, plainEnd);

    Write("bad.txt", "10 start\n40 powerup Magnet\n");
    const Result bad = Sim("--frames 50 --input " + Path("bad.txt"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("line 2: unknown power-up 'Magnet'"), std::string::npos) << bad.err;
}

TEST_F(SimBinaryTest, SummaryGivesTheBalanceOnDiskBesideTheOneInMemory) {
    Write("script.txt", "10 start\n");
    const Result result = Sim("--until-end --input " + Path("script.txt") + " --prefs " + Path("prefs"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The expected balance is read from the file, since it depends on the coins of the run. The
    // summary must then print that number twice, which holds only if the final balance was saved
    // before the summary was made.
    const int balance = nlohmann::json::parse(Read(Path("prefs") + "/prefs.json"))["int"]["Coin ammount"];
    EXPECT_NE(result.out.find("coin balance " + std::to_string(balance) + ", balance on disk " +
                              std::to_string(balance) + ","),
              std::string::npos)
        << result.out;
}

TEST_F(SimBinaryTest, InputsAndOutputsItCannotUseAreRefusedAndAFullDiskIsAFailure) {
    fs::create_directories(Path("folder"));
    // Nobody opens the other end of this pipe, so a simulator that opened it without looking at
    // its type first would block for good.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    struct Case {
        std::string args;
        int exitCode;
        const char* said;
        bool ran; // the run went ahead and printed its summary
    };
    // /dev/full and /dev/null both open and let the run go ahead, and they part at the writes: the
    // first fails them and turns the code to 1, the second swallows them. /dev/zero never reaches
    // an end of file, so reading a script from it to the end would not finish.
    const Case cases[] = {
        {"--trace /dev/full", 1, "No space left on device", true},
        {"--trace /dev/null", 0, "", true},
        {"--trace " + Path("pipe"), 2, "it is a pipe", false},
        {"--trace " + Path("folder"), 2, "it is a folder", false},
        {"--trace " + Path("missing/trace.jsonl"), 2, "does not exist", false},
        {"--input /dev/zero", 2, "a device", false},
        {"--input " + Path("folder"), 2, "a folder", false},
        {"--input " + Path("pipe"), 2, "a pipe", false},
        {"--dt 0.00001", 2, "--dt must be between", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result result = Sim("--frames 30 " + c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        // Comparing with ran checks both directions: the summary must be there when the run went
        // ahead and must be missing when it was refused.
        EXPECT_EQ(result.out.find("frames 30,") != std::string::npos, c.ran) << result.out;
    }
}

TEST_F(SimBinaryTest, ProgressThatCouldNotBeSavedIsAFailure) {
    // The folder lies under a plain file, so no save can be written there.
    Write("blocker", "not a folder");
    const Result result = Sim("--frames 3 --prefs " + Path("blocker/prefs"));
    // Unlike a folder in use, which is refused with 2, a folder that cannot be written does not
    // stop the run. The summary still appears, with none as the balance on disk.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Could not save preferences to " + Path("blocker/prefs/prefs.json")),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("progress could not be saved"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("balance on disk none"), std::string::npos) << result.out;
}

TEST_F(SimBinaryTest, ASecondDeepwakeOnTheFolderIsRefused) {
    Log log;
    // Held until the test ends, so the folder is still in use when the child process tries to open
    // it.
    const Preferences held(log, Path("prefs"));
    const Result result = Sim("--frames 3 --prefs " + Path("prefs"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(Path("prefs")), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("another Deepwake"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
}

TEST_F(SimBinaryTest, ADamagedFileIsKeptAsideAndSaidInOneLineOnStandardError) {
    const std::string prefs = Path("prefs");
    // This first run leaves the good copy, prefs.json.bak, that the second run falls back on;
    // without it there would be nothing to load after the damage.
    ASSERT_EQ(Sim("--frames 3 --prefs " + prefs).exitCode, 0);
    // The JSON is cut off inside the number 1500. A reader that accepted the fragment would start
    // from 15 coins, while the 1500 expected below can come from the copy.
    Write("prefs/prefs.json", "{\"version\": 1, \"int\": {\"Coin ammount\": 15");
    const Result result = Sim("--frames 3 --prefs " + prefs);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("balance on disk 1500"), std::string::npos) << result.out;
    std::istringstream lines(result.err);
    std::string line;
    int said = 0;
    while (std::getline(lines, line)) {
        // A line counts when it holds all three parts: the file that failed, where it was kept and
        // what was loaded instead. A message split over several lines gives 0 and a repeated one
        // gives 2, and both fail the check for 1.
        said +=
            line.find(prefs + "/prefs.json could not be read") != std::string::npos &&
                    line.find("kept it as " + prefs + "/prefs.json.corrupt-1") != std::string::npos &&
                    line.find("loaded the last good copy " + prefs + "/prefs.json.bak") != std::string::npos
                ? 1
                : 0;
    }
    EXPECT_EQ(said, 1) << result.err;
    EXPECT_TRUE(fs::exists(prefs + "/prefs.json.corrupt-1"));
}

TEST_F(SimBinaryTest, DefaultPreferencesFolderIsTemporaryAndRemoved) {
    const std::string tmp = Path("tmp");
    fs::create_directories(tmp);
    // TMPDIR sends the run's temporary folder into a new, empty one, so whatever the simulator
    // fails to remove is found there afterwards.
    const Result result = Sim("--frames 3", "TMPDIR=" + tmp);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_empty(tmp));
}

} // namespace
} // namespace dw
