/*
 * Runs input scripts through InputScript's Parse, Text and Load and checks the commands or the
 * refusal that results. Commands must come out by rising frame, with the written order kept inside
 * a frame, and Text must give a form that parses back unchanged. Bad lines and unreadable files
 * must be refused with a message that says where and why, which test::RefusalOf returns for
 * searching.
 */
#include "apps/sim/input_script.h"
#include "apps/sim/sim_error.h"
#include "platform/temp_folder.h"
#include "refusal.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace dw {
namespace {

TEST(InputScriptTest, ParsesEveryCommandInFrameOrder) {
    // The script is untidy on purpose: comments, an empty line, leading blanks, a tab, a Windows
    // line end and a last line without a newline must all be accepted.
    const InputScript script = InputScript::Parse("# a run with one climb\n"
                                                  "\n"
                                                  "30 start\n"
                                                  "120 press   # climb\n"
                                                  "  150\trelease\r\n"
                                                  "90 key Escape\n"
                                                  "90 button Resume\n"
                                                  "200 key Space\n"
                                                  "210 powerup Shield");
    const auto& commands = script.Commands();
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(commands[0].frame, 30u);
    EXPECT_EQ(commands[0].action, ScriptAction::Start);
    EXPECT_EQ(commands[0].line, 3);
    // Same frame: script order.
    EXPECT_EQ(commands[1].frame, 90u);
    EXPECT_EQ(commands[1].action, ScriptAction::Key);
    EXPECT_EQ(commands[1].key, Key::Escape);
    EXPECT_EQ(commands[2].action, ScriptAction::Button);
    EXPECT_EQ(commands[2].name, "Resume");
    EXPECT_EQ(commands[3].action, ScriptAction::Press);
    EXPECT_EQ(commands[3].frame, 120u);
    EXPECT_EQ(commands[4].action, ScriptAction::Release);
    EXPECT_EQ(commands[4].line, 5);
    EXPECT_EQ(commands[5].key, Key::Space);
    EXPECT_EQ(commands[6].action, ScriptAction::PowerUp);
    EXPECT_EQ(commands[6].name, "Shield");
}

TEST(InputScriptTest, TextGivesOneLineACommandThatParsesBackToTheSameScript) {
    const std::string text = "30 start\n"
                             "90 key Escape\n"
                             "90 button Resume\n"
                             "120 press\n"
                             "150 release\n"
                             "210 powerup Shield\n";
    // The input is out of order, has a comment and lacks the final newline; Text must sort it,
    // drop the comment and end each line.
    EXPECT_EQ(InputScript::Parse("120 press # climb\n30 start\n90 key Escape\n90 button Resume\n"
                                 "150 release\n210 powerup Shield")
                  .Text(),
              text);
    // Text already in the written form must come back exactly the same.
    EXPECT_EQ(InputScript::Parse(text).Text(), text);
}

TEST(InputScriptTest, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    EXPECT_TRUE(InputScript::Parse("").Commands().empty());
    EXPECT_TRUE(InputScript::Parse("# nothing\n\n   \n# more").Commands().empty());
}

TEST(InputScriptTest, MalformedLineNamesItsNumberAndText) {
    struct BadCase {
        const char* script;
        const char* expected;
    };
    // A minus sign is not taken as part of a frame number, so "-5" gets the same message as a
    // missing number, while 0 is read and then refused by range. The last case shows that the
    // carriage return is left out of the quoted line.
    const BadCase kCases[] = {
        {"10 press\n20 jump\n", "line 2: unknown action 'jump' (press, release, start, button NAME, key NAME "
                                "or powerup NAME): '20 jump'"},
        {"press\n", "line 1: expected a frame number first: 'press'"},
        {"# c\n-5 press\n", "line 2: expected a frame number first: '-5 press'"},
        {"0 press\n", "line 1: frames count from 1: '0 press'"},
        {"12\n", "line 1: missing action"},
        {"1 press\n\n3 key Q\n",
         "line 3: unknown key 'Q' (Escape, Space, Z, Up, Down, Left, Right, Enter or Pause): '3 key Q'"},
        {"4 key\n", "line 1: key needs a name"},
        {"4 button\n", "line 1: button needs a name"},
        {"4 powerup\n", "line 1: powerup needs a name"},
        {"4 powerup Magnet\n", "line 1: unknown power-up 'Magnet' (ExtraSpeed, Shield, SonicWave or Revive)"},
        {"4 release now\n", "line 1: unexpected text after the command: '4 release now'"},
        {"99999999999999999999999 press\n", "line 1: frame number too large"},
        {"5 press\r\n6 presss\r\n", "line 2: unknown action 'presss' (press, release, start, button NAME, "
                                    "key NAME or powerup NAME): '6 presss'"},
    };
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.script);
        const std::string message = test::RefusalOf([&] { InputScript::Parse(c.script); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST(InputScriptTest, MessagesQuoteAtMostEightyCharactersWithControlBytesEscaped) {
    const std::string longAction(10000, 'x');
    // The script is a std::string because one case holds a null byte. Its length of 12 is given by
    // hand; without it the text would end after "1 press".
    struct Case {
        std::string script;
        std::string expected;
    };
    // A quote keeps 80 characters and then adds "...". In the quoted whole line the leading "1 "
    // takes two of them, which leaves 78 of the x.
    const Case cases[] = {
        {"1 " + longAction + "\n", "unknown action '" + std::string(80, 'x') + "...'"},
        {"1 " + longAction + "\n", ": '1 " + std::string(78, 'x') + "...'"},
        {"1 pre\x1b[2Jss\n", "unknown action 'pre\\x1b[2Jss'"},
        {"1 key \a"
         "bell\n",
         "unknown key '\\x07bell'"},
        {std::string("1 press\0now\n", 12), "'1 press\\x00now'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string message = test::RefusalOf([&] { InputScript::Parse(c.script); });
        // Only the start of a wrong message is printed, since the script behind it can be 10000
        // characters long.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message.substr(0, 300);
        // The message quotes both the action and the line, so this bound holds only if each of
        // them is cut.
        EXPECT_LT(message.size(), 400u);
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control bytes.
        EXPECT_EQ(std::count_if(message.begin(), message.end(),
                                [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
                  0);
    }
}

TEST(InputScriptTest, FallingFrameOrderLoadsInFrameOrderKeepingTheOrderWithinAFrame) {
    std::string script;
    // Frames are written from 1000 down to 1, the exact reverse of the order wanted, with two
    // commands in each.
    for (int frame = 1000; frame >= 1; --frame) {
        script += std::to_string(frame) + " press\n" + std::to_string(frame) + " release\n";
    }
    const InputScript parsed = InputScript::Parse(script);
    const auto& commands = parsed.Commands();
    ASSERT_EQ(commands.size(), 2000u);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Two commands share a frame: indices 0 and 1 belong to frame 1, and 1998 and 1999 to
        // frame 1000. A sort that is not stable could swap press and release within one.
        EXPECT_EQ(commands[i].frame, i / 2 + 1);
        EXPECT_EQ(commands[i].action, i % 2 == 0 ? ScriptAction::Press : ScriptAction::Release);
    }
}

TEST(InputScriptTest, OnlyARegularFileOfSaneSizeIsRead) {
    const TempFolder temp("dw-script-test");
    const std::string folder = temp.Path();
    const std::string fifo = folder + "/pipe";
    // Opening a pipe for reading normally waits for a writer, so Load must recognise the kind of
    // file first or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string large = folder + "/large.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is resized.
    std::ofstream(large) << "1 press\n";
    // One byte over the limit, reached without writing the contents.
    std::filesystem::resize_file(large, InputScript::kMaxScriptBytes + 1);
    struct Case {
        std::string path;
        const char* said;
    };
    // /dev/zero never reaches an end, so it must be refused for its kind and not by reading until
    // a limit. The folder, the pipe and the device each need their own wording.
    const Case cases[] = {
        {folder, "a folder"},
        {fifo, "a pipe"},
        {"/dev/zero", "a device"},
        {large, "larger than"},
        {"/nonexistent/deepwake/script.txt", "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string message = test::RefusalOf([&] { InputScript::Load(c.path); });
        EXPECT_NE(message.find(c.path), std::string::npos) << message;
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
}

TEST(InputScriptTest, MissingFileIsReported) {
    EXPECT_NE(test::RefusalOf([] {
                  InputScript::Load("/nonexistent/deepwake/script.txt");
              }).find("/nonexistent/deepwake/script.txt"),
              std::string::npos);
}

} // namespace
} // namespace dw
