/*
 * Feeds raw key, mouse and touch events to an Input and checks what it shows after each
 * BeginFrame. Events gather between frames and take effect together at BeginFrame, which also
 * works out the down, up and touch phases for that frame. Tables list the events before each frame
 * beside the expected state, and one Input runs through a whole table, so the order of the rows
 * matters. The last test records the events of one Input and feeds them to a second one.
 */
#include "platform/input.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace dw {
namespace {

struct ButtonFrame {
    std::vector<bool> events; // raw press (true) and release (false) events before the frame
    // Expected after BeginFrame. Held is the state after the last event, while down and up tell
    // whether a press or release came at all, so a tap gives down and up without held.
    bool held, down, up;
};

// Frame by frame: down only in the frame after the press, held until the
// release, up only in the frame after it; a tap inside one frame shows both,
// and so does a release and press again.
const std::vector<ButtonFrame> kButtonFrames = {
    {{}, false, false, false},     {{true}, true, true, false}, {{}, true, false, false},
    {{false}, false, false, true}, {{}, false, false, false},   {{true, false}, false, true, true},
    {{}, false, false, false},     {{true}, true, true, false}, {{false, true}, true, true, true},
    {{}, true, false, false},
};

TEST(InputTest, KeysGoDownHeldAndUpFrameByFrame) {
    Input input;
    for (std::size_t f = 0; f < kButtonFrames.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f + 1);
        for (bool pressed : kButtonFrames[f].events) {
            input.KeyChanged(Key::Space, pressed);
        }
        input.BeginFrame();
        EXPECT_EQ(input.GetKey(Key::Space), kButtonFrames[f].held);
        EXPECT_EQ(input.GetKeyDown(Key::Space), kButtonFrames[f].down);
        EXPECT_EQ(input.GetKeyUp(Key::Space), kButtonFrames[f].up);
        EXPECT_FALSE(input.GetKey(Key::Escape));
    }
    // Key repeat while held is no new press.
    input.KeyChanged(Key::Space, true);
    // The table ends with the key held, so this further press is a repeat and must not give a
    // second down.
    input.BeginFrame();
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
}

TEST(InputTest, MouseButtonGoesDownHeldAndUpFrameByFrame) {
    Input input;
    for (std::size_t f = 0; f < kButtonFrames.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f + 1);
        for (bool pressed : kButtonFrames[f].events) {
            input.MouseButton(pressed, {10.0f, 20.0f});
        }
        input.BeginFrame();
        EXPECT_EQ(input.GetMouseButton(), kButtonFrames[f].held);
        EXPECT_EQ(input.GetMouseButtonDown(), kButtonFrames[f].down);
        EXPECT_EQ(input.GetMouseButtonUp(), kButtonFrames[f].up);
    }
    // The position stays where the last event put it, though the last frame had none.
    EXPECT_EQ(input.MousePosition(), (Vec2{10.0f, 20.0f}));
}

struct TouchEvent {
    int finger;
    TouchPhase phase;
    float x;
};
struct TouchFrame {
    const char* name;
    std::vector<TouchEvent> events;
    // Expected after BeginFrame, in the order in which the fingers began.
    std::vector<TouchEvent> seen; // the frame's touches, in order
};

TEST(InputTest, TouchesBeginHoldMoveAndEndFrameByFrame) {
    using P = TouchPhase;
    // Each row starts from the touches the row before left. A finger without an event turns
    // Stationary; one that begins and moves before the same frame is still Began but at its latest
    // position, as finger 2 at 6. A tap that fits between two frames is shown once, as Ended.
    const TouchFrame kFrames[] = {
        {"finger 1 begins", {{1, P::Began, 1}}, {{1, P::Began, 1}}},
        {"no event: it holds still", {}, {{1, P::Stationary, 1}}},
        {"it moves, finger 2 begins and moves before the frame",
         {{1, P::Moved, 2}, {2, P::Began, 5}, {2, P::Moved, 6}},
         {{1, P::Moved, 2}, {2, P::Began, 6}}},
        {"finger 2 moves right after its first frame",
         {{2, P::Moved, 7}},
         {{1, P::Stationary, 2}, {2, P::Moved, 7}}},
        {"finger 1 ends", {{1, P::Ended, 3}}, {{1, P::Ended, 3}, {2, P::Stationary, 7}}},
        {"an ended touch is gone a frame later", {}, {{2, P::Stationary, 7}}},
        {"a tap inside one frame is seen ended",
         {{3, P::Began, 9}, {3, P::Ended, 9}},
         {{2, P::Stationary, 7}, {3, P::Ended, 9}}},
        {"finger 2 canceled", {{2, P::Canceled, 7}}, {{2, P::Canceled, 7}}},
        {"nothing left", {}, {}},
        {"finger 1 again", {{1, P::Began, 4}}, {{1, P::Began, 4}}},
    };
    Input input;
    for (const TouchFrame& frame : kFrames) {
        SCOPED_TRACE(frame.name);
        for (const TouchEvent& e : frame.events) {
            input.TouchChanged(e.finger, e.phase, {e.x, 0.0f});
        }
        input.BeginFrame();
        // Fatal on a mismatch, since the loop below reads as many touches as the row expects.
        ASSERT_EQ(input.TouchCount(), frame.seen.size());
        for (std::size_t i = 0; i < frame.seen.size(); ++i) {
            const Touch& touch = input.GetTouch(i);
            EXPECT_EQ(touch.fingerId, frame.seen[i].finger);
            EXPECT_EQ(touch.phase, frame.seen[i].phase) << "finger " << touch.fingerId;
            EXPECT_EQ(touch.position.x, frame.seen[i].x) << "finger " << touch.fingerId;
        }
    }
}

TEST(InputTest, ReleaseAllLetsGoOfEverythingHeld) {
    Input input;
    input.KeyChanged(Key::Z, true);
    input.MouseButton(true, {});
    input.TouchChanged(4, TouchPhase::Began, {});
    input.BeginFrame();
    // Works like raw events: the releases are seen only after the next BeginFrame.
    input.ReleaseAll();
    input.BeginFrame();
    EXPECT_FALSE(input.GetKey(Key::Z));
    EXPECT_TRUE(input.GetKeyUp(Key::Z));
    EXPECT_FALSE(input.GetMouseButton());
    EXPECT_TRUE(input.GetMouseButtonUp());
    ASSERT_EQ(input.TouchCount(), 1u);
    // The touch ends as Canceled, not Ended, so the game can tell it from a finger that was
    // lifted.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    input.BeginFrame();
    // A canceled touch is shown for one frame and then dropped, just like an ended one.
    EXPECT_EQ(input.TouchCount(), 0u);
    EXPECT_FALSE(input.GetKeyUp(Key::Z));
}

/// What a frame's input shows the game, for comparing two Inputs.
std::string Shown(const Input& input) {
    // Everything goes into one string, so two Inputs are compared at once and a failure prints
    // both states in full.
    std::ostringstream shown;
    shown << input.GetMouseButton() << input.GetMouseButtonDown() << input.GetMouseButtonUp() << " "
          << input.MousePosition().x << "," << input.MousePosition().y;
    // Goes through the key values from 0 up to Count, so a key added before Count is compared as
    // well.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        shown << " " << input.GetKey(key) << input.GetKeyDown(key) << input.GetKeyUp(key);
    }
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        // beganThisFrame is part of the text because the phase alone does not tell a tap within
        // one frame from the end of an older touch.
        shown << " t" << touch.fingerId << ":" << static_cast<int>(touch.phase) << touch.beganThisFrame << "@"
              << touch.position.x;
    }
    return shown.str();
}

TEST(InputTest, RecordedEventsFedAgainLeaveTheSameInputFrameByFrame) {
    Input played;
    std::vector<InputEvent> recording;
    // The Input keeps the pointer and adds to this list, which therefore has to outlive the
    // recording.
    played.RecordInto(&recording);
    Input replayed;
    const std::vector<std::function<void(Input&)>> frames = {
        [](Input& in) {
            in.MouseMoved({1, 2});
            in.MouseMoved({3, 4});
            in.MouseButton(true, {5, 6});
            in.MouseMoved({7, 8});
        },
        [](Input& in) {
            in.TouchChanged(2, TouchPhase::Began, {10, 10});
            in.TouchChanged(2, TouchPhase::Moved, {11, 10});
            in.TouchChanged(2, TouchPhase::Moved, {12, 10});
            in.KeyChanged(Key::Space, true);
        },
        [](Input& in) { in.ReleaseAll(); },
        [](Input& in) {
            in.KeyChanged(Key::Z, true);
            in.KeyChanged(Key::Z, false);
            in.TouchChanged(4, TouchPhase::Began, {1, 1});
            in.TouchChanged(4, TouchPhase::Canceled, {1, 1});
        },
    };
    // Two moves in a row leave what the second does, so only the second is kept; ReleaseAll is one event.
    const std::size_t kept[] = {3, 3, 1, 4};
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        // Cleared before the events are made, so the list holds one frame's events and its size
        // can be compared with that frame's count.
        recording.clear();
        frames[f](played);
        EXPECT_EQ(recording.size(), kept[f]);
        for (const InputEvent& event : recording) {
            replayed.Apply(event);
        }
        // Both begin the frame only after the same events have reached them; otherwise down and up
        // would fall into different frames.
        played.BeginFrame();
        replayed.BeginFrame();
        EXPECT_EQ(Shown(replayed), Shown(played));
    }
    played.RecordInto(nullptr);
    played.MouseMoved({0, 0});
    // The list still holds the four events of the last frame; the move made after the stop must
    // not be added.
    EXPECT_EQ(recording.size(), kept[3]) << "recording went on after it was stopped";
}

} // namespace
} // namespace dw
