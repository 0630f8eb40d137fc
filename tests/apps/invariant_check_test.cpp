// --check: the invariants hold through the autoplayer's sessions, and each one breaks when the state it
// watches is put wrong behind the game's back.
#include "content/game_fixture.h"
#include "platform/sequence.h"
#include "platform/temp_folder.h"
#include "progress/save_manager.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace dw {
namespace {

SimOptions CheckedBot(std::uint64_t seed, float skill, std::uint64_t runs) {
    SimOptions options = test::BotOptions(seed, skill, runs);
    options.check = true;
    return options;
}

// Never finishes, so a sequence started from it is still alive when the next frame is checked.
Sequence EveryFrame() {
    for (;;) {
        co_await WaitFrame{};
    }
}

TEST(InvariantCheckTest, HoldThroughASessionOfRunsShopVisitsAndAdsAndReadEverySaveBack) {
    SimRun run(CheckedBot(5, 0.6f, 6), InputScript{});
    const SimSummary summary = run.Run();
    ASSERT_TRUE(summary.reachedEnd);
    const CheckTally& tally = run.Check()->Tally();
    // One frame fewer is checked than the run counts.
    EXPECT_EQ(tally.framesChecked + 1, summary.frames);
    // The pools, the sequences, the distance and the balance are checked in every frame.
    EXPECT_GE(tally.checks, 4 * tally.framesChecked);
    // More read-backs than the six runs, so at least one run's length of play saved more than once
    // or something was saved between runs.
    EXPECT_GT(tally.savesReadBack, 6u);
    EXPECT_GT(tally.peakSequences, 0u);
    // No allocation count was given: no frame was checked for allocations.
    EXPECT_EQ(tally.steadyFrames, 0u);
}

/// A count that moves on every reading, as if each step allocated once.
std::uint64_t AlwaysAllocating() {
    // Static, so the count keeps rising across calls; only the growth between two readings matters
    // here, not the starting value.
    static std::uint64_t count = 0;
    return ++count;
}

TEST(InvariantCheckTest, AnAllocationInSteadyPlayStopsTheRunAfterTheWarmUp) {
    SimRun run(CheckedBot(2, 1.0f, 1), InputScript{});
    // The counter has to be in place before Run; the test above shows that without one no frame is
    // checked for allocations.
    run.CountAllocationsWith(AlwaysAllocating);
    try {
        run.Run();
        FAIL() << "the allocations went unseen";
    } catch (const InvariantBroken& broken) {
        EXPECT_EQ(broken.invariant, "allocation");
        // Frames become seconds at 60 a second, so frame 600 is 10 s. The break must come later
        // than the warm-up, during which allocations are allowed.
        const double playedSec = static_cast<double>(broken.frame) / 60.0;
        EXPECT_GT(playedSec, InvariantCheck::kWarmUpSec);
        EXPECT_NE(std::string(broken.what()).find("heap allocations in a frame of steady play"),
                  std::string::npos);
    }
}

struct Fault {
    const char* invariant;
    std::function<void(SimRun&)> breakIt;
};

TEST(InvariantCheckTest, EachBrokenInvariantIsNamedInTheFrameItBroke) {
    // Each entry changes one thing directly between two steps: a second listing of the first
    // obstacle, 7 extra coins, a distance moved back by 1, or an endless sequence on a
    // switched-off object. The names must match those the checker reports.
    const Fault kFaults[] = {
        {"pool",
         [](SimRun&) {
             LevelGenerator& level = *LevelGenerator::Instance();
             level.obstacles.push_back(level.obstacles.front());
         }},
        {"balance", [](SimRun&) { SaveManager::SetCoins(SaveManager::GetCoins() + 7); }},
        {"distance", [](SimRun&) { LevelGenerator::Instance()->distance -= 1.0f; }},
        {"sequences",
         [](SimRun& run) {
             // The object must be inactive and own a component, since Start needs a component to
             // attach the sequence to. The return leaves only this lambda.
             for (const auto& object : run.GetScene().Objects()) {
                 if (!object->ActiveInHierarchy() && !object->Components().empty()) {
                     run.GetScene().Sequences().Start(*object->Components().front(), EveryFrame());
                     return;
                 }
             }
             FAIL() << "no switched-off object";
         }},
    };
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.invariant);
        SimOptions options = CheckedBot(3, 1.0f, 1);
        // A new run for each fault, so that damage done by one cannot be reported in the next.
        SimRun run(options, InputScript{});
        run.StepFrames(600);
        // The faults need a level in play; the pool case, for one, reads the first obstacle, which
        // must exist.
        ASSERT_STREQ(run.State(), "running");
        fault.breakIt(run);
        try {
            run.Step();
            // Unlike FAIL, this does not leave the test, so the remaining faults are still tried.
            ADD_FAILURE() << "not seen";
        } catch (const InvariantBroken& broken) {
            EXPECT_EQ(broken.invariant, fault.invariant) << broken.what();
            // The state was damaged after frame 600, so the very next frame must report it.
            EXPECT_EQ(broken.frame, 601u);
        }
    }
}

// A file that cannot be opened gives an empty string, so callers check the text before they rely
// on it.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Changes the first match only and returns the text as it was when there is none, which is why
// both callers assert on the text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(InvariantCheckTest, ASavedFileThatDoesNotReadBackWithTheBalanceIsNamed) {
    const TempFolder folder("dw-check-test");
    SimOptions options = test::TestOptions();
    options.prefsDir = folder.Path();
    // The temporary run is gone after this line, leaving its preferences file behind to be copied
    // and altered.
    SimRun(options, InputScript{}).StepFrames(5);
    const std::string path = folder.Path() + "/prefs.json";
    const std::string saved = ReadAll(path);
    // The cases below edit this exact text, key spelling included; without a match they would
    // write the file back unaltered.
    ASSERT_NE(saved.find("\"Coin ammount\": 1500"), std::string::npos) << saved;

    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    const Case kCases[] = {
        {"as the game saved it", saved, ""},
        {"cut short", saved.substr(0, saved.size() / 2), "cannot be read back after a save"},
        {"another balance", Replaced(saved, "\"Coin ammount\": 1500", "\"Coin ammount\": 1499"),
         "the file holds the balance 1499, the game 1500"},
        {"no balance", Replaced(saved, "\"Coin ammount\"", "\"Coins\""), "the file holds the balance none"},
        {"gone", "", "it is missing"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Removed each time, so the case without text really finds no file and not the one left by
        // the case before.
        std::filesystem::remove(path);
        if (!c.text.empty()) {
            WriteAll(path, c.text);
        }
        const std::string fault = SavedFileFault(path, 1500);
        // A case that names no fault must give no message at all; searching for its empty text
        // would succeed in any message.
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

TEST(InvariantCheckTest, ABalanceHeldAtTheTopOfItsRangeBreaksNoInvariant) {
    const TempFolder folder("dw-check-test");
    SimOptions options = CheckedBot(4, 1.0f, 1);
    options.prefsDir = folder.Path();
    // A short first run creates the file, which is then edited before the run under test loads it.
    SimRun(options, InputScript{}).StepFrames(5);
    const std::string path = folder.Path() + "/prefs.json";
    const std::string nearTop = Replaced(ReadAll(path), "\"Coin ammount\": 1500", "\"Coin ammount\": 2147483600");
    ASSERT_NE(nearTop.find("2147483600"), std::string::npos);
    WriteAll(path, nearTop);
    SimRun run(options, InputScript{});
    // A broken invariant would leave Run as an exception and fail the test, so reaching the end
    // shows that none was reported.
    ASSERT_TRUE(run.Run().reachedEnd);
    // The run banked more than the 47 coins left below the top: the balance stopped there.
    EXPECT_EQ(SaveManager::GetCoins(), 2147483647);
    // The file must hold the same capped balance as the game.
    EXPECT_EQ(SavedFileFault(path, 2147483647), "");
}

} // namespace
} // namespace dw
