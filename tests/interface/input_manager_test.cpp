/*
 * Feeds raw input events to an InputManager on the submarine and checks what follows: climbing or
 * diving, and screenshot requests. Events are scheduled for a frame number before that frame is
 * stepped, so presses and releases falling between two frames can be reproduced exactly.
 * Screenshot requests pile up in the app state, and the tests collect and clear them after each
 * frame.
 */
#include "interface/input_manager.h"
#include "run/submarine_scene.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

using Kind = InputEvent::Kind;

// One frame of a case. An empty event list checks that the last state holds without new input.
struct InputStep {
    std::vector<Kind> events; // raw events delivered before this frame
    bool climbAfter;
};

// A named series of frames, played in order on one submarine, so each step starts from the state
// the previous one left.
struct InputCase {
    const char* name;
    bool useTouch;
    std::vector<InputStep> steps;
};

TEST(InputManagerTest, PressesClimbAndReleasesDive) {
    // Events of one frame take effect in order: a press and release together end in a dive. Touch
    // mode ignores the mouse, while mouse mode still reads touches.
    const InputCase cases[] = {
        {"mouse press, hold, release",
         false,
         {{{Kind::MouseDown}, true}, {{}, true}, {{Kind::MouseUp}, false}}},
        {"mouse press and release in one frame climb and dive",
         false,
         {{{Kind::MouseDown, Kind::MouseUp}, false}, {{}, false}}},
        {"touch began, moved, ended",
         true,
         {{{Kind::TouchBegan}, true}, {{Kind::TouchMoved}, true}, {{}, true}, {{Kind::TouchEnded}, false}}},
        {"mouse events are not read in touch mode", true, {{{Kind::MouseDown}, false}}},
        {"touches are read in mouse mode while fingers are down",
         false,
         {{{Kind::TouchBegan}, true}, {{Kind::TouchEnded}, false}}},
        {"space down climbs and space up dives",
         false,
         {{{Kind::KeyDown}, true}, {{}, true}, {{Kind::KeyUp}, false}}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        SubmarineScene world;
        world.sub.AddComponent<InputManager>().useTouch = c.useTouch;
        // The managers get their first frame before the submarine is set cruising, so start-up
        // work is done when the input begins.
        world.runner.Step();
        world.CruiseAt(0.0f);
        for (const InputStep& step : c.steps) {
            // The number of the frame the coming Step will run. Events scheduled for it are seen
            // by that step and not a later one.
            const std::uint64_t next = world.scene.GetTime().FrameCount() + 1;
            for (Kind kind : step.events) {
                // No key is passed, so the keyboard case relies on the default key of InputEvent
                // being the one that climbs.
                world.runner.Backend().Schedule(next, InputEvent{kind, Vec2{640.0f, 360.0f}});
            }
            world.runner.Step();
            EXPECT_EQ(world.player.MovingUpward(), step.climbAfter);
        }
    }
}

TEST(InputManagerTest, HoldingZSavesAScreenshotEveryFrameNamedAfterTheScreenAndTheLocalTime) {
    SubmarineScene world;
    world.scene.GetScreen() = Screen{1920, 1080};
    // Replaces the clock with a fixed date, so the expected file name is the same on every run.
    world.scene.GetApp().formatLocalTime = [](const char* format) {
        std::tm date{};
        // std::tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
        date.tm_year = 124;
        date.tm_mon = 2;
        date.tm_mday = 5;
        date.tm_hour = 14;
        date.tm_min = 7;
        date.tm_sec = 9;
        char text[64];
        // strftime returns the number of characters written, which becomes the length of the
        // string.
        return std::string(text, std::strftime(text, sizeof text, format, &date));
    };
    auto& input = world.sub.AddComponent<InputManager>();
    EXPECT_EQ(input.fileName(1920, 1080), "screenshot_1920x1080_2024-03-05-14-07-09.png");

    // Pressed in frame 1 and released in frame 4. The loop runs on to frame 5 to show that
    // requests stop after the release.
    world.runner.Backend().Schedule(1, InputEvent{Kind::KeyDown, {}, Key::Z});
    world.runner.Backend().Schedule(4, InputEvent{Kind::KeyUp, {}, Key::Z});
    std::vector<std::string> requested;
    for (int frame = 0; frame < 5; ++frame) {
        world.runner.Step();
        auto& requests = world.scene.GetApp().screenshotRequests;
        requested.insert(requested.end(), requests.begin(), requests.end());
        // Cleared each frame, otherwise the first request would be collected again in later
        // frames.
        requests.clear();
    }
    // Held in frames 1 to 3: a bare file name per frame, for the backend to place in its folder.
    EXPECT_EQ(requested, std::vector<std::string>(3, "screenshot_1920x1080_2024-03-05-14-07-09.png"));
    // The confirmation is logged at Error level, once for each of the three requests.
    EXPECT_EQ(world.scene.GetLog().CountOf(
                  LogLevel::Error, "Screenshot saved to screenshot_1920x1080_2024-03-05-14-07-09.png"),
              3u);
}

TEST(InputManagerTest, AZTappedBetweenTwoFramesStillSavesOneScreenshot) {
    SubmarineScene world;
    world.sub.AddComponent<InputManager>();
    // Down and up before frame 2: the key is no longer held when the frame looks.
    world.runner.Backend().Schedule(2, InputEvent{Kind::KeyDown, {}, Key::Z});
    world.runner.Backend().Schedule(2, InputEvent{Kind::KeyUp, {}, Key::Z});
    std::size_t requested = 0;
    for (int frame = 0; frame < 4; ++frame) {
        world.runner.Step();
        // Summed over four frames, which would also catch a second request after the tap.
        requested += world.scene.GetApp().screenshotRequests.size();
        world.scene.GetApp().screenshotRequests.clear();
    }
    EXPECT_EQ(requested, 1u);
}

} // namespace
} // namespace dw
