#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace dw {
namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// A fresh folder per test for scripts, traces and preferences.
class SimBinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) / (std::string("deepwake_e2e_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    /// Runs deepwake-sim with `args` (and an optional environment prefix) and collects its output.
    Result Sim(const std::string& args, const std::string& environment = "") const {
        const std::string out = Path("stdout.txt");
        const std::string err = Path("stderr.txt");
        const std::string command = environment + " " + std::string(DW_BINARY_DIR) + "/deepwake-sim " + args +
                                    " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Read(out);
        result.err = Read(err);
        return result;
    }

    fs::path dir_;
};

TEST_F(SimBinaryTest, FirstLaunchWritesTheDefaultsAndTheNextLaunchReadsThem) {
    const std::string prefs = Path("prefs");
    const Result first = Sim("--frames 3 --prefs " + prefs);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    nlohmann::json stored = nlohmann::json::parse(Read(prefs + "/prefs.json"));
    EXPECT_EQ(stored["int"]["Coin ammount"], 1500);
    EXPECT_EQ(stored["int"]["Best Distance"], 0);
    EXPECT_EQ(stored["int"]["Mission3"], 2);
    EXPECT_EQ(stored["text"]["Missions"].get<std::string>().find_first_not_of('0'), std::string::npos);

    // What is stored, not the defaults, is what the next launch starts from.
    stored["int"]["Coin ammount"] = 4321;
    std::ofstream(prefs + "/prefs.json") << stored.dump();
    const Result second = Sim("--frames 3 --prefs " + prefs + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("coin balance 4321"), std::string::npos) << second.out;
    std::istringstream trace(Read(Path("trace.jsonl")));
    std::string line;
    ASSERT_TRUE(std::getline(trace, line));
    EXPECT_EQ(nlohmann::json::parse(line)["coins"], 4321);
    EXPECT_EQ(nlohmann::json::parse(Read(prefs + "/prefs.json"))["int"]["Coin ammount"], 4321);
}

TEST_F(SimBinaryTest, SameSeedAndScriptWriteTheSameTraceInTwoProcesses) {
    Write("script.txt", "10 start\n200 press\n260 release\n500 key Space\n");
    const std::string args = "--seed 9 --frames 1200 --input " + Path("script.txt") + " --trace ";
    ASSERT_EQ(Sim(args + Path("a.jsonl")).exitCode, 0);
    ASSERT_EQ(Sim(args + Path("b.jsonl")).exitCode, 0);
    const std::string a = Read(Path("a.jsonl"));
    EXPECT_EQ(a, Read(Path("b.jsonl")));
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 1200);
}

TEST_F(SimBinaryTest, MalformedScriptNamesTheLineAndNoRunStarts) {
    Write("script.txt", "# warm up\n10 start\n20 climb\n");
    const Result result = Sim("--input " + Path("script.txt") + " --trace " + Path("trace.jsonl"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("line 3"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("'20 climb'"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(Path("trace.jsonl")));
    EXPECT_TRUE(result.out.empty());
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
    while (std::getline(trace, line)) {
        last = line;
    }
    const nlohmann::json end = nlohmann::json::parse(last);
    EXPECT_EQ(end["state"], "end");
    EXPECT_EQ(end["coins"].get<int>(), 1500 + end["coinsRun"].get<int>());
}

TEST_F(SimBinaryTest, PowerupLineShieldsTheSubmarineThroughAHazardToTheEndOfTheRun) {
    // The shield takes the first hazard at the bottom, so the run ends later than without it.
    Write("plain.txt", "10 start\n");
    Write("shielded.txt", "10 start\n100 powerup Shield\n");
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
    EXPECT_GT(shieldedFrames, 0);
    EXPECT_GT(shieldedEnd, plainEnd);

    Write("bad.txt", "10 start\n40 powerup Magnet\n");
    const Result bad = Sim("--frames 50 --input " + Path("bad.txt"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("line 2: unknown power-up 'Magnet'"), std::string::npos) << bad.err;
}

TEST_F(SimBinaryTest, DefaultPreferencesFolderIsTemporaryAndRemoved) {
    const std::string tmp = Path("tmp");
    fs::create_directories(tmp);
    const Result result = Sim("--frames 3", "TMPDIR=" + tmp);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_empty(tmp));
}

} // namespace
} // namespace dw
