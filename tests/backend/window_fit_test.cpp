/*
 * Pins down how FitWindow turns a wanted size and place plus the measured display rectangles into
 * the window to open. Each table row feeds in one wish and compares size, position and whether a
 * fallback text came back; a second test fixes that text word for word. The text marks a place
 * given up for the middle of the first display, while shrinking a window or sliding it inside its
 * display leaves the text empty.
 */
#include "backend/sdl/window_fit.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dw {
namespace {

// A 1920x1040 primary (a taskbar below) and a 1280x1024 display to its right.
const std::vector<WindowRect> kTwoDisplays = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};

TEST(WindowFitTest, ASavedPlaceIsKeptOnTheDisplayItIsOnAndCentredWhenOnNone) {
    struct FitCase {
        const char* name;
        WindowPlacement wanted;
        std::vector<WindowRect> displays;
        FittedWindow expected;
        bool fellBack;
    };
    // The fallback centres on the first display: (1920 - 800) / 2 = 560 and (1040 - 450) / 2 =
    // 295. A window that only hangs over the right edge slides in to 1920 - 800 = 1120, while one
    // starting at 3160 has just 40 pixels left before the edge at 3200, too few to keep its place.
    const FitCase kCases[] = {
        {"on the primary",
         {800, 450, WindowPoint{100, 50}, false},
         kTwoDisplays,
         {800, 450, WindowPoint{100, 50}, ""},
         false},
        {"on the second display",
         {800, 450, WindowPoint{2000, 100}, false},
         kTwoDisplays,
         {800, 450, WindowPoint{2000, 100}, ""},
         false},
        {"its display unplugged",
         {800, 450, WindowPoint{2000, 100}, false},
         {{0, 0, 1920, 1040}},
         {800, 450, WindowPoint{560, 295}, ""},
         true},
        {"far off every display",
         {640, 360, WindowPoint{-30000, 9000}, false},
         kTwoDisplays,
         {640, 360, WindowPoint{640, 340}, ""},
         true},
        {"title bar above the top",
         {800, 450, WindowPoint{100, -200}, false},
         kTwoDisplays,
         {800, 450, WindowPoint{560, 295}, ""},
         true},
        {"too little left to grab",
         {800, 450, WindowPoint{3200 - 40, 100}, false},
         kTwoDisplays,
         {800, 450, WindowPoint{560, 295}, ""},
         true},
        {"partly off the right, moved inside",
         {800, 450, WindowPoint{1500, 100}, false},
         {{0, 0, 1920, 1040}},
         {800, 450, WindowPoint{1120, 100}, ""},
         false},
        {"larger than its display, shrunk",
         {3000, 2000, WindowPoint{10, 10}, false},
         kTwoDisplays,
         {1920, 1040, WindowPoint{0, 0}, ""},
         false},
        {"no place asked: as asked, centred by SDL",
         {2340, 1080, std::nullopt, false},
         kTwoDisplays,
         {2340, 1080, std::nullopt, ""},
         false},
        {"no display measured",
         {800, 450, WindowPoint{100, 50}, false},
         {},
         {800, 450, std::nullopt, ""},
         false},
    };
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const FittedWindow fitted = FitWindow(c.wanted, c.displays);
        EXPECT_EQ(fitted.width, c.expected.width);
        EXPECT_EQ(fitted.height, c.expected.height);
        // Both sides must agree here, because the block below reads the expected position without
        // checking it.
        ASSERT_EQ(fitted.position.has_value(), c.expected.position.has_value());
        if (fitted.position) {
            EXPECT_EQ(fitted.position->x, c.expected.position->x);
            EXPECT_EQ(fitted.position->y, c.expected.position->y);
        }
        EXPECT_EQ(!fitted.fallback.empty(), c.fellBack) << fitted.fallback;
    }
}

TEST(WindowFitTest, TheFallbackSaysWhichPlaceWasOnNoDisplay) {
    // Both displays end by x = 3200, so 5000 is beyond them.
    const FittedWindow fitted = FitWindow({640, 360, WindowPoint{5000, 40}, false}, kTwoDisplays);
    EXPECT_EQ(fitted.fallback, "the window's place 640x360 at 5000,40 is on no connected display");
}

} // namespace
} // namespace dw
