/*
 * Checks how ShownText makes any text fit to show: 80 characters at most, with "..." after a cut,
 * and unprintable or malformed bytes written as hex escapes.
 */
#include "platform/shown_text.h"

#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

TEST(ShownTextTest, ClipsToEightyCharactersAndEscapesWhatIsNotPrintable) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::string eighty(80, 'a');
    // The limit counts characters of the input: 79 letters and one two-byte character fill it, and
    // the next is cut. The embedded null needs its explicit length of 7, or the string would end
    // there.
    const Case cases[] = {
        {"10 press", "10 press"},
        {eighty, eighty},
        {eighty + "b", eighty + "..."},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        // Whole UTF-8 characters count once and are kept; bytes that are not UTF-8 are escaped.
        {"caf\xc3\xa9 \xf0\x9f\x90\x9f", "caf\xc3\xa9 \xf0\x9f\x90\x9f"},
        {"cut \xc3", "cut \\xc3"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {std::string(79, 'a') + "\xc3\xa9\xc3\xa9", std::string(79, 'a') + "\xc3\xa9..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShownText(c.text), c.shown);
    }
}

TEST(ShownTextTest, AHugeLineCostsOnlyWhatIsShown) {
    const std::string huge(10'000'000, '\x01');
    // Each of the 80 characters becomes a four-character escape, and the dots add 3: 323.
    EXPECT_EQ(ShownText(huge).size(), 80u * 4 + 3);
}

} // namespace
} // namespace dw
