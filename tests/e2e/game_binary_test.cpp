// The windowed game's refusals: a trace it could not write, a folder another Deepwake uses, a replay
// file that is not one.
#include "binary_fixture.h"
#include "platform/log.h"
#include "platform/preferences.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace dw {
namespace {

namespace fs = std::filesystem;

using GameBinaryTest = test::BinaryTest;

#ifdef DW_HAS_SDL
TEST_F(GameBinaryTest, ATraceTargetThatCannotBeWrittenIsRefusedBeforeAnyFrame) {
    fs::create_directories(Path("folder"));
    // Opening a FIFO for writing blocks until a reader appears, and nothing reads this one, so a
    // game that simply opened its target would hang here instead of failing.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    // The passes share one prefs folder, so a preferences file left by an earlier target would
    // also fail the later ones.
    for (const std::string& target : {Path("folder"), Path("pipe"), Path("missing/trace.jsonl")}) {
        SCOPED_TRACE(target);
        const test::Result result =
            Run("deepwake", "--frames 2 --prefs " + Path("prefs") + " --trace " + target);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("--trace '" + target + "' cannot be written"), std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(Path("prefs/prefs.json"))) << "no frame ran";
    }
}

TEST_F(GameBinaryTest, ATraceThatCouldNotBeWrittenWholeIsAFailure) {
    const test::Result result =
        Run("deepwake", "--frames 30 --prefs " + Path("prefs") + " --trace /dev/full");
    // /dev/full opens like a normal file and fails on writing, so the fault shows after the run
    // has begun; hence code 1 here and not the 2 of a refused target.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("could not write the trace file '/dev/full'"), std::string::npos) << result.err;
}

TEST_F(GameBinaryTest, ASecondDeepwakeOnTheFolderIsRefused) {
    Log log;
    // This store has to stay alive across Run, because it is what keeps the folder in use while
    // the child process starts.
    const Preferences held(log, Path("prefs"));
    const test::Result result = Run("deepwake", "--frames 2 --prefs " + Path("prefs"));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(Path("prefs")), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("another Deepwake"), std::string::npos) << result.err;
}

TEST_F(GameBinaryTest, AnUnknownAdFaultIsReportedAndTheAdsRunWithoutFaults) {
    const test::Result result =
        Run("deepwake", "--frames 90 --prefs " + Path("prefs") + " --trace " + Path("trace.jsonl"),
            "DEEPWAKE_AD_FAULTS=no-fill,late");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("deepwake: DEEPWAKE_AD_FAULTS: unknown ad fault 'late'"), std::string::npos)
        << result.err;
    // One unknown name drops the whole list: the no-fill beside it must not take effect either,
    // and an adLoaded event within the 90 frames is the evidence.
    EXPECT_NE(result.err.find("the ads run without faults"), std::string::npos) << result.err;
    EXPECT_NE(Read(Path("trace.jsonl")).find(R"("ev":"adLoaded")"), std::string::npos)
        << "the ads did not load";
}

TEST_F(GameBinaryTest, AReplayFileThatIsNotOneIsRefusedBeforeAnyWindowOpens) {
    Write("bad.replay", "DWREPLAY and then nonsense");
    const test::Result result = Run("deepwake", "--replay " + Path("bad.replay"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("deepwake: replay " + Path("bad.replay") + " refused: "), std::string::npos)
        << result.err;
    // The check relies on window creation logging "Video:" to standard error, so a change of that
    // wording has to be carried over here.
    EXPECT_EQ(result.err.find("Video:"), std::string::npos) << "a window opened:\n" << result.err;
}
#endif

} // namespace
} // namespace dw
