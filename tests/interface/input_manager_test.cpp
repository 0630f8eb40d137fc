#include "interface/input_manager.h"
#include "run/submarine_scene.h"

#include <gtest/gtest.h>
#include <vector>

namespace dw {
namespace {

using Kind = InputEvent::Kind;

struct InputStep {
    std::vector<Kind> events; // raw events delivered before this frame
    bool climbAfter;
};

struct InputCase {
    const char* name;
    bool useTouch;
    std::vector<InputStep> steps;
};

TEST(InputManagerTest, PressesClimbAndReleasesDive) {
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
        world.runner.Step();
        world.CruiseAt(0.0f);
        for (const InputStep& step : c.steps) {
            const std::uint64_t next = world.scene.GetTime().FrameCount() + 1;
            for (Kind kind : step.events) {
                world.runner.Backend().Schedule(next, InputEvent{kind, Vec2{640.0f, 360.0f}});
            }
            world.runner.Step();
            EXPECT_EQ(world.player.MovingUpward(), step.climbAfter);
        }
    }
}

} // namespace
} // namespace dw
