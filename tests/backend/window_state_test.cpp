/*
 * Follows the window's size, place and fullscreen flag through their round trip: WindowStateKeeper
 * gathers them from SDL events and writes them to Preferences, SavedPlacement reads and checks
 * them, and ChooseWindow weighs them against what the command line asks. The events are built by
 * hand and passed straight to the keeper. Each test, and each row of the table, builds its own
 * Store to work on.
 */
#include "backend/desktop/window_state.h"
#include "backend/sdl/sdl_window.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace dw {
namespace {

// SDL puts x and y in data1 and data2 for a MOVED event, and width and height for SIZE_CHANGED, so
// one helper serves both.
SDL_Event WindowMoved(Uint8 what, int a, int b) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = a;
    event.window.data2 = b;
    return event;
}

// Member order matters: prefs is built from log and folder, so it must come after them, and it is
// destroyed before them.
struct Store {
    TempFolder folder{"deepwake-window-test"};
    Log log;
    Preferences prefs{log, folder.Path()};

    void Keep(int width, int height, int x, int y, int fullscreen) {
        prefs.SetInt(WindowKeys::kWidth, width);
        prefs.SetInt(WindowKeys::kHeight, height);
        prefs.SetInt(WindowKeys::kX, x);
        prefs.SetInt(WindowKeys::kY, y);
        prefs.SetInt(WindowKeys::kFullscreen, fullscreen);
    }
};

TEST(WindowStateTest, TheStoreGivesBackAWholeSavedWindowAndTheDefaultForAnythingElse) {
    struct SavedCase {
        const char* name;
        int width, height, x, y, fullscreen;
        bool dropX;
        WindowPlacement expected;
    };
    // Size and place stand or fall together: one missing key or a size out of range brings back
    // 1280x720 with no position. The fullscreen flag is judged apart from them, as the last row
    // keeps it with a rejected size.
    const SavedCase kCases[] = {
        {"whole", 800, 450, 30, 40, 0, false, {800, 450, WindowPoint{30, 40}, false}},
        {"fullscreen", 800, 450, 30, 40, 1, false, {800, 450, WindowPoint{30, 40}, true}},
        {"a key missing", 800, 450, 30, 40, 0, true, {1280, 720, std::nullopt, false}},
        {"too small", 10, 450, 30, 40, 0, false, {1280, 720, std::nullopt, false}},
        {"too large", 800, 99999, 30, 40, 1, false, {1280, 720, std::nullopt, true}},
    };
    for (const SavedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Store store;
        store.Keep(c.width, c.height, c.x, c.y, c.fullscreen);
        if (c.dropX) {
            store.prefs.DeleteKey(WindowKeys::kX);
        }
        const WindowPlacement placement = SavedPlacement(store.prefs);
        EXPECT_EQ(placement.width, c.expected.width);
        EXPECT_EQ(placement.height, c.expected.height);
        EXPECT_EQ(placement.fullscreen, c.expected.fullscreen);
        ASSERT_EQ(placement.position.has_value(), c.expected.position.has_value());
        if (placement.position) {
            EXPECT_EQ(placement.position->x, c.expected.position->x);
            EXPECT_EQ(placement.position->y, c.expected.position->y);
        }
    }
    Store empty;
    EXPECT_FALSE(SavedPlacement(empty.prefs).position.has_value()) << "a first launch is centred";
}

TEST(WindowStateTest, TheCommandLineWinsOverTheRememberedWindow) {
    Store store;
    store.Keep(800, 450, 30, 40, 1);
    // The store says 800x450 at 30,40 in fullscreen, so each value checked below would differ if
    // it came from there.
    const WindowPlacement asked =
        ChooseWindow(&store.prefs, WindowPlacement{1024, 600, std::nullopt, false}, false);
    EXPECT_EQ(asked.width, 1024);
    EXPECT_FALSE(asked.position.has_value()) << "a size asked for is centred";
    EXPECT_FALSE(asked.fullscreen);
    const WindowPlacement remembered = ChooseWindow(&store.prefs, std::nullopt, std::nullopt);
    EXPECT_EQ(remembered.width, 800);
    EXPECT_TRUE(remembered.fullscreen);
    // With no preferences to read and nothing asked, the default 1280x720 window is used.
    const WindowPlacement fixedFrames = ChooseWindow(nullptr, std::nullopt, std::nullopt);
    EXPECT_EQ(fixedFrames.width, 1280);
    EXPECT_FALSE(fixedFrames.position.has_value());
    EXPECT_FALSE(fixedFrames.fullscreen);
}

TEST(WindowStateTest, TheWindowedSizeAndPlaceAreKeptWhileTheWindowFillsTheScreen) {
    Store store;
    {
        SdlWindow window(WindowPlacement{320, 180, WindowPoint{20, 30}, false});
        WindowStateKeeper keeper(window);
        keeper.OnEvent(WindowMoved(SDL_WINDOWEVENT_MOVED, 300, 200));
        keeper.OnEvent(WindowMoved(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360));
        window.ToggleFullscreen();
        // The two events after this count as fullscreen ones only if the switch worked, so the
        // test stops here if it did not.
        ASSERT_TRUE(window.IsFullscreen());
        // Filling the display moves and grows the window: that is not its windowed place.
        keeper.OnEvent(WindowMoved(SDL_WINDOWEVENT_MOVED, 0, 0));
        keeper.OnEvent(WindowMoved(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768));
        keeper.Write(store.prefs);
    }
    const WindowPlacement saved = SavedPlacement(store.prefs);
    EXPECT_EQ(saved.width, 640);
    EXPECT_EQ(saved.height, 360);
    ASSERT_TRUE(saved.position.has_value());
    EXPECT_EQ(saved.position->x, 300);
    EXPECT_EQ(saved.position->y, 200);
    EXPECT_TRUE(saved.fullscreen);
}

} // namespace
} // namespace dw
