/*
 * Checks two pure functions with tables of cases: one picks the folder for screenshots from the
 * values of two variables, the other decides whether a file name may be used. Neither touches the
 * disk, so the paths need not exist.
 */
#include "backend/sdl/screenshot_folder.h"

#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

TEST(ScreenshotFolderTest, PicturesFolderWhenAbsoluteElseTheHomeFoldersPictures) {
    struct FolderCase {
        const char* pictures;
        const char* home;
        const char* expected;
    };
    // Null means unset, and an empty or relative pictures folder is treated the same way. A
    // trailing slash must not be doubled, so "/" gives "/deepwake". With no absolute home to fall
    // back on, the result is empty.
    const FolderCase kCases[] = {
        {"/data/pics", "/home/ann", "/data/pics/deepwake"},
        {"/data/pics/", "/home/ann", "/data/pics/deepwake"},
        {"/", "/home/ann", "/deepwake"},
        {"pics", "/home/ann", "/home/ann/Pictures/deepwake"}, // a relative folder would move with the game
        {"", "/home/ann", "/home/ann/Pictures/deepwake"},
        {nullptr, "/home/ann/", "/home/ann/Pictures/deepwake"},
        {nullptr, "/", "/Pictures/deepwake"},
        {nullptr, "home/ann", ""},
        {nullptr, nullptr, ""},
    };
    for (const FolderCase& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << (c.pictures ? c.pictures : "(unset)") << " " << (c.home ? c.home : "(unset)"));
        EXPECT_EQ(ScreenshotFolder(c.pictures, c.home), c.expected);
    }
}

TEST(ScreenshotFolderTest, OnlyPlainPngFileNamesAreAccepted) {
    struct NameCase {
        // A std::string and not a char pointer, so that a name can carry a zero byte in its
        // middle.
        std::string name;
        bool plain;
    };
    // The last two cases mark the length limit: 251 letters and ".png" make 255 bytes and pass,
    // 256 are refused.
    const NameCase kCases[] = {
        {"screenshot_1280x720_2024-03-05-14-07-09.png", true},
        {"a.png", true},
        {"A-b_c.1.png", true},
        {"", false},
        {".png", false},
        {".hidden.png", false},
        {"..", false},
        {"../escape.png", false},
        {"..png", false},
        {"a..b.png", false},
        {"sub/shot.png", false},
        {"/tmp/shot.png", false},
        {"sub\\shot.png", false},
        {"shot png.png", false},
        {"shot\n.png", false},
        {std::string("shot\0.png", 9), false},
        {"shot.jpg", false},
        {"shot.png.sh", false},
        {"shot.PNG", false},
        {"caf\xc3\xa9.png", false},
        {std::string(251, 'a') + ".png", true},
        {std::string(252, 'a') + ".png", false},
    };
    for (const NameCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainScreenshotName(c.name), c.plain);
    }
}

} // namespace
} // namespace dw
