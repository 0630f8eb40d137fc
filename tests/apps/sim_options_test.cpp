/*
 * Covers how the simulator's command line becomes a `SimOptions`: the defaults, each value read,
 * the options that switch on others, and the refusals. Arguments are passed as a list of strings
 * without the program name. A refusal is a thrown `SimError` whose message must mention the option
 * at fault.
 */
#include "apps/sim/sim_error.h"
#include "apps/sim/sim_options.h"
#include "refusal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

TEST(SimOptionsTest, DefaultsWhenNothingIsGiven) {
    const SimOptions options = ParseSimOptions({});
    EXPECT_EQ(options.seed, 1u);
    EXPECT_FLOAT_EQ(options.dtSec, 1.0f / 60.0f);
    // An unset frame count is kept apart from zero, so that no limit and a limit of 0 cannot be
    // confused.
    EXPECT_FALSE(options.frames.has_value());
    EXPECT_FALSE(options.untilEnd);
    EXPECT_EQ(options.screenWidth, 1280);
    EXPECT_EQ(options.screenHeight, 720);
    EXPECT_TRUE(options.prefsDir.empty());
    EXPECT_TRUE(options.tracePath.empty());
    EXPECT_EQ(options.adFaults.ToString(), "none");
}

TEST(SimOptionsTest, ReadsEveryOption) {
    const SimOptions options =
        ParseSimOptions({"--seed", "42", "--dt", "0.02", "--frames", "900", "--input", "in.txt", "--prefs",
                         "/tmp/p", "--screen", "2340x1080", "--trace", "t.jsonl", "--analytics-ready", "7",
                         "--no-analytics", "--ad-faults", "no-fill,slow-load"});
    EXPECT_EQ(options.seed, 42u);
    EXPECT_FLOAT_EQ(options.dtSec, 0.02f);
    EXPECT_EQ(options.frames.value_or(0), 900u);
    EXPECT_EQ(options.inputPath, "in.txt");
    EXPECT_EQ(options.prefsDir, "/tmp/p");
    EXPECT_EQ(options.screenWidth, 2340);
    EXPECT_EQ(options.screenHeight, 1080);
    EXPECT_EQ(options.tracePath, "t.jsonl");
    EXPECT_EQ(options.analyticsReadyFrame, 7u);
    EXPECT_TRUE(options.noAnalytics);
    EXPECT_EQ(options.adFaults.ToString(), "no-fill,slow-load");
    // Parsed on its own, because `--until-end` and `--frames` exclude each other.
    EXPECT_TRUE(ParseSimOptions({"--until-end"}).untilEnd);
}

TEST(SimOptionsTest, RejectsBadOptionsNamingThem) {
    struct BadCase {
        std::vector<std::string> args;
        std::string mentioned;
    };
    // The edges matter most: 0.00009 lies just under the smallest step of 0.0001, and 100001 just
    // over the most runs. `nan` compares false with both bounds, so a check for too small or too
    // large would let it pass. In the last case the escape character must appear in the message as
    // the text `\x1b`, so that a terminal does not act on it.
    const BadCase kCases[] = {
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed"}, "--seed needs a value"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "-0.01"}, "--dt"},
        {{"--dt", "0.06"}, "--dt"},
        {{"--dt", "fast"}, "--dt"},
        {{"--frames", "10x"}, "--frames"},
        {{"--screen", "1280"}, "--screen"},
        {{"--screen", "0x720"}, "--screen"},
        {{"--screen", "1280x"}, "--screen"},
        {{"--frames", "10", "--until-end"}, "exclude"},
        {{"--bogus", "1"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--trace", ""}, "--trace"},
        {{"--analytics-ready", "0"}, "--analytics-ready"},
        {{"--ad-faults", "no-fill,late"}, "unknown ad fault 'late'"},
        {{"--dt", "0.00009"}, "--dt must be between 0.0001"},
        {{"--dt", "1e-30"}, "--dt"},
        {{"--save-heavy", "--until-end"}, "--save-heavy"},
        {{"--bot-skill", "1.5"}, "--bot-skill needs a number from 0 to 1"},
        {{"--bot-skill", "-0.1"}, "--bot-skill"},
        {{"--bot-skill", "nan"}, "--bot-skill"},
        {{"--runs", "0"}, "--runs"},
        {{"--runs", "100001"}, "--runs takes at most 100000"},
        {{"--runs", "3", "--frames", "10"}, "exclude"},
        {{"--bot", "--input", "in.txt"}, "--bot and --input exclude each other"},
        {{"--frames", "\x1b" + std::string(500, '9')}, "'\\x1b999"},
    };
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.args.front());
        const std::string message = test::RefusalOf([&] { ParseSimOptions(c.args); });
        EXPECT_NE(message.find(c.mentioned), std::string::npos) << message;
    }
}

// `--bot-skill` turns the autoplayer on without `--bot`, and with `--runs` each run goes until its
// end, which is why `--runs` and `--frames` were refused together above.
TEST(SimOptionsTest, TheAutoplayerOptions) {
    const SimOptions skilled = ParseSimOptions({"--bot-skill", "0.25", "--runs", "40"});
    EXPECT_TRUE(skilled.bot);
    EXPECT_FLOAT_EQ(skilled.botSkill, 0.25f);
    EXPECT_EQ(skilled.runs, 40u);
    EXPECT_TRUE(skilled.untilEnd);
    const SimOptions plain = ParseSimOptions({"--bot"});
    EXPECT_TRUE(plain.bot);
    EXPECT_FLOAT_EQ(plain.botSkill, 1.0f);
    EXPECT_EQ(plain.runs, 1u);
}

// The lower bound of the step is itself allowed.
TEST(SimOptionsTest, TheSmallestStepAndTheSaveOptionsAreAccepted) {
    const SimOptions options = ParseSimOptions({"--dt", "0.0001", "--save-heavy", "--save-report", "r.txt"});
    EXPECT_FLOAT_EQ(options.dtSec, 0.0001f);
    EXPECT_TRUE(options.saveHeavy);
    EXPECT_EQ(options.saveReportPath, "r.txt");
}

// Half an hour is 1800 s, and 1800 * 60 is 108000. The float nearest to 1/60 is slightly larger
// than 1/60, so the division gives about 107999.994; cutting off the fraction would lose a frame.
TEST(SimOptionsTest, UntilEndCapCoversHalfAnHourOfGameTime) {
    SimOptions options;
    options.dtSec = 1.0f / 60.0f;
    EXPECT_EQ(options.MaxFrames(), 108000u);
}

} // namespace
} // namespace dw
