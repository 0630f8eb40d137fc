// The game window as a desktop program: where it opens, what it keeps for the next launch, and how it
// ends on a signal or when its display goes away. Each test runs the real game on a private Xvfb
// display and waits on what the game reports.
#include "backend/desktop/window_state.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "window/window_fixture.h"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dw {
namespace {

using namespace test;

/// The window's place on the X screen as xdotool sees it.
struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

class DesktopWindowTest : public GameWindowTest {
  protected:
    /// What the preferences folder holds, read as the next launch reads it.
    WindowPlacement Saved() const {
        Log log;
        const Preferences prefs(log, PrefsFolder().string());
        return SavedPlacement(prefs);
    }

    void Remember(int width, int height, int x, int y, bool fullscreen) const {
        Log log;
        Preferences prefs(log, PrefsFolder().string());
        prefs.SetInt(WindowKeys::kWidth, width);
        prefs.SetInt(WindowKeys::kHeight, height);
        prefs.SetInt(WindowKeys::kX, x);
        prefs.SetInt(WindowKeys::kY, y);
        prefs.SetInt(WindowKeys::kFullscreen, fullscreen ? 1 : 0);
        ASSERT_TRUE(prefs.Save());
    }

    Geometry WindowGeometry() {
        const CommandResult result = Xdotool({"search", "--name", "^Deepwake$", "getwindowgeometry"});
        Geometry geometry;
        std::istringstream lines(result.output);
        std::string line;
        while (std::getline(lines, line)) {
            std::sscanf(line.c_str(), " Position: %d,%d", &geometry.x, &geometry.y);
            std::sscanf(line.c_str(), " Geometry: %dx%d", &geometry.width, &geometry.height);
        }
        return geometry;
    }

    /// Starts the game and waits until it runs frames.
    void StartAndWait(const std::vector<std::string>& extra = {}) {
        StartGame(extra);
        TraceFollower trace(TracePath());
        ASSERT_TRUE(trace.WaitFrames(3)) << "the game wrote no trace" << GameLog();
    }
};

TEST_F(DesktopWindowTest, TheWindowComesBackWhereItWasAndAPlaceOnNoDisplayIsCentred) {
    struct PlaceCase {
        const char* name;
        int width, height, x, y;
        Geometry expected;
        bool centred;
    };
    const PlaceCase kCases[] = {
        {"where it was", 800, 450, 100, 50, {100, 50, 800, 450}, false},
        // The screen is 1280x720: a place beyond its right edge is on no display.
        {"on no display", 640, 360, 5000, 40, {320, 180, 640, 360}, true},
    };
    for (const PlaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Remember(c.width, c.height, c.x, c.y, false);
        StartAndWait();
        const Geometry shown = WindowGeometry();
        EXPECT_EQ(shown.x, c.expected.x);
        EXPECT_EQ(shown.y, c.expected.y);
        EXPECT_EQ(shown.width, c.expected.width);
        EXPECT_EQ(shown.height, c.expected.height);
        EXPECT_EQ(GameLogText().find("is on no connected display; centred on the primary display") !=
                      std::string::npos,
                  c.centred)
            << GameLog();
        ASSERT_EQ(StopGame(), 0) << GameLog();
        // What the window showed is what the next launch gets.
        const WindowPlacement saved = Saved();
        ASSERT_TRUE(saved.position.has_value());
        EXPECT_EQ(saved.position->x, c.expected.x);
        EXPECT_EQ(saved.position->y, c.expected.y);
        EXPECT_EQ(saved.width, c.expected.width);
    }
}

TEST_F(DesktopWindowTest, F11IsKeptForTheNextLaunchWithTheWindowedSize) {
    StartAndWait({"--size", "640x360"});
    Press({"key", "F11"});
    TraceFollower trace(TracePath());
    ASSERT_TRUE(trace.WaitFrames(5));
    ASSERT_EQ(StopGame(), 0) << GameLog();
    const WindowPlacement saved = Saved();
    EXPECT_TRUE(saved.fullscreen);
    EXPECT_EQ(saved.width, 640) << "the windowed size stays for leaving fullscreen";

    StartAndWait();
    EXPECT_NE(GameLogText().find(", fullscreen."), std::string::npos) << GameLog();
    ASSERT_EQ(StopGame(), 0);
    StartAndWait({"--windowed"});
    EXPECT_EQ(GameLogText().find(", fullscreen."), std::string::npos) << "--windowed wins" << GameLog();
}

TEST_F(DesktopWindowTest, SighupAndSigtermSaveAndCloseAsClosingTheWindowDoes) {
    for (const auto& [signal, name] : {std::pair{SIGHUP, "SIGHUP"}, std::pair{SIGTERM, "SIGTERM"}}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(PrefsFolder());
        StartAndWait({"--size", "700x400"});
        Game().Signal(signal);
        EXPECT_EQ(Game().WaitFor(kReportLimit), 0) << GameLog();
        EXPECT_NE(GameLogText().find(std::string(name) + " received"), std::string::npos) << GameLog();
        EXPECT_EQ(Saved().width, 700) << "the window was saved on the way out";
    }
}

TEST_F(DesktopWindowTest, ALostDisplayEndsTheGameWithAMessageAndItsStateSaved) {
    StartAndWait({"--size", "700x400"});
    StopDisplay();
    const std::optional<int> exitCode = Game().WaitFor(kReportLimit);
    ASSERT_TRUE(exitCode.has_value()) << "the game ran on without its display" << GameLog();
    EXPECT_EQ(*exitCode, 1) << GameLog();
    EXPECT_NE(GameLogText().find("the connection to the display"), std::string::npos) << GameLog();
    EXPECT_NE(GameLogText().find("progress saved"), std::string::npos) << GameLog();
    EXPECT_EQ(Saved().width, 700) << "the window was saved as the display went";
}

} // namespace
} // namespace dw
