/*
 * Feeds argument lists to the command-line parsers of the game and the simulator and compares what
 * they accept, refuse and print. Options shared by the two go through both parsers and must give
 * equal results; options of the game alone are tried in the later tests. A refusal arrives as a
 * UsageError, whose text RefusalOf hands back to be compared or searched.
 */
#include "apps/cli/game_options.h"
#include "apps/cli/option_parser.h"
#include "apps/sim/sim_options.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dw {
namespace {

using Args = std::vector<std::string>;

/// The message of the UsageError that `parse` throws for `args`; empty (and a failure) when it accepts them.
template <class Parse> std::string RefusalOf(Parse parse, const Args& args) {
    try {
        parse(args);
    } catch (const UsageError& error) {
        return error.what();
    }
    // ADD_FAILURE records the failure and goes on, which a function with a return value needs:
    // FAIL would return without one.
    ADD_FAILURE() << "accepted";
    return {};
}

TEST(CommandLineTest, SharedOptionsAreRefusedWithOneMessageInTheGameAndTheSimulator) {
    // The sizes 63 and 16385 lie one step outside the range 64 to 16384 that the next test
    // accepts. The last case carries a raw escape byte in its value.
    const Args kCases[] = {
        {"--seed", "abc"},   {"--seed", "-3"},      {"--seed", "99999999999999999999999"},
        {"--seed"},          {"--prefs", ""},       {"--frames", "0"},
        {"--frames", "10x"}, {"--input"},           {"--trace", ""},
        {"--size", "1280"},  {"--size", "63x720"},  {"--size", "1280x16385"},
        {"--size", "x720"},  {"--screen", "0x720"}, {"--bogus"},
        {"stray"},           {"--seed", "\x1b[2J"},
    };
    for (const Args& args : kCases) {
        // An option given without its value has no second argument to show.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const std::string game = RefusalOf(ParseGameOptions, args);
        // Whole messages are compared, so a different wording in one program fails here even when
        // both refuse.
        EXPECT_EQ(RefusalOf(ParseSimOptions, args), game);
        EXPECT_NE(game.find(args.front()), std::string::npos) << game;
        EXPECT_EQ(game.find('\x1b'), std::string::npos) << "a control byte reached the message";
    }
}

TEST(CommandLineTest, SizeAndItsFormerNameScreenReadTheSameInBoth) {
    struct SizeCase {
        Args args;
        int width, height;
    };
    // 64 and 16384 are the smallest and largest sides tried, and both are accepted.
    const SizeCase kCases[] = {
        {{"--size", "2340x1080"}, 2340, 1080},
        {{"--screen", "2340x1080"}, 2340, 1080},
        {{"--size", "64x64"}, 64, 64},
        {{"--screen", "16384x16384"}, 16384, 16384},
    };
    for (const SizeCase& c : kCases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        const SimOptions sim = ParseSimOptions(c.args);
        EXPECT_EQ(sim.screenWidth, c.width);
        EXPECT_EQ(sim.screenHeight, c.height);
        const GameOptions game = ParseGameOptions(c.args);
        // Stops the test before the optional is dereferenced empty, which would be undefined
        // behaviour.
        ASSERT_TRUE(game.size.has_value());
        EXPECT_EQ(game.size->width, c.width);
        EXPECT_EQ(game.size->height, c.height);
    }
    EXPECT_FALSE(ParseGameOptions({}).size.has_value()) << "no --size leaves the window's size open";
}

TEST(CommandLineTest, HelpAndVersionAreAnsweredByBoth) {
    struct ActionCase {
        Args args;
        CommandLineAction action;
    };
    // No arguments means an ordinary run. With -h ahead of --version help is the answer, and an
    // option with a value ahead of --version does not hide it.
    const ActionCase kCases[] = {
        {{}, CommandLineAction::Run},
        {{"--version"}, CommandLineAction::ShowVersion},
        {{"--help"}, CommandLineAction::ShowHelp},
        {{"-h", "--version"}, CommandLineAction::ShowHelp},
        {{"--seed", "3", "--version"}, CommandLineAction::ShowVersion},
    };
    for (const ActionCase& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ParseGameOptions(c.args).action, c.action);
        EXPECT_EQ(ParseSimOptions(c.args).action, c.action);
    }
    EXPECT_EQ(VersionLine("deepwake"), std::string("deepwake ") + GameVersion());
    EXPECT_NE(std::string(GameVersion()), "unknown");
}

TEST(CommandLineTest, TheUsageOfBothListsTheSharedOptionsAndTheFormerName) {
    for (const std::string& usage : {GameUsage(), SimUsage()}) {
        for (const char* option : {"--seed N", "--prefs DIR", "--frames N", "--input FILE", "--trace FILE",
                                   "--size WxH", "--screen WxH", "--no-analytics", "--help", "--version"}) {
            // The search includes the placeholder, so changing "--seed N" to another value name in
            // a usage text also needs a change here.
            EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from\n" << usage;
        }
    }
}

TEST(GameOptionsTest, ReadsTheGamesOwnOptions) {
    const GameOptions options = ParseGameOptions(
        {"--frames", "30", "--start-at", "5", "--screenshot", "s.png", "--input", "in.txt", "--powerup",
         "Shield@7", "--powerup", "Revive@9", "--trace", "t.jsonl", "--no-analytics"});
    // value_or turns a missing number into 0, which fails as a plain mismatch instead of reading
    // an empty optional.
    EXPECT_EQ(options.frames.value_or(0), 30u);
    EXPECT_EQ(options.startAt.value_or(0), 5u);
    EXPECT_EQ(options.screenshot, "s.png");
    EXPECT_EQ(options.inputPath, "in.txt");
    EXPECT_EQ(options.tracePath, "t.jsonl");
    EXPECT_TRUE(options.noAnalytics);
    // A repeated --powerup adds to the list in the order given: "Revive@9" is the second entry,
    // split at the @ into the name and frame 9. The size is asserted first because index 1 is read
    // next.
    ASSERT_EQ(options.powerUps.size(), 2u);
    EXPECT_EQ(options.powerUps[1].first, "Revive");
    EXPECT_EQ(options.powerUps[1].second, 9u);
}

// The optional has three states: true, false and not given. Repeating the same flag is accepted;
// giving both is refused in the test below.
TEST(GameOptionsTest, FullscreenOrWindowedChooseTheScreenModeAndNeitherLeavesItAsLastTime) {
    EXPECT_EQ(ParseGameOptions({"--fullscreen"}).fullscreen, std::optional<bool>(true));
    EXPECT_EQ(ParseGameOptions({"--windowed"}).fullscreen, std::optional<bool>(false));
    EXPECT_EQ(ParseGameOptions({"--windowed", "--windowed"}).fullscreen, std::optional<bool>(false));
    EXPECT_FALSE(ParseGameOptions({}).fullscreen.has_value());
}

TEST(GameOptionsTest, RefusesWhatItCannotUseNamingIt) {
    struct BadCase {
        Args args;
        std::string mentioned;
    };
    // "Coin@3" has the right form but gets the same message as "Shield" without a frame, while
    // "Shield@x" fails on its number. The first two cases show options that cannot be used without
    // --frames.
    const BadCase kCases[] = {
        {{"--screenshot", "s.png"}, "--screenshot needs --frames"},
        {{"--input", "in.txt"}, "--input needs --frames"},
        {{"--frames", "9", "--powerup", "Shield"}, "--powerup needs NAME@FRAME"},
        {{"--frames", "9", "--powerup", "Coin@3"}, "--powerup needs NAME@FRAME"},
        {{"--frames", "9", "--powerup", "Shield@x"}, "--powerup needs a whole number"},
        {{"--start-at", "0"}, "--start-at must be at least 1"},
        {{"--dt", "0.02"}, "unknown option '--dt'"},
        {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed exclude each other"},
    };
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const std::string message = RefusalOf(ParseGameOptions, c.args);
        EXPECT_NE(message.find(c.mentioned), std::string::npos) << message;
    }
}

} // namespace
} // namespace dw
