#pragma once

#include "platform/math.h"

#include <array>
#include <cstddef>
#include <vector>

namespace dw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// Screen positions are in pixels with the origin at the bottom-left corner.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
    /// The touch began since the last frame: true with phase Began, and also with
    /// Ended or Canceled for a tap that began and ended between two frames.
    bool beganThisFrame = false;
};

/// The keys the game reads. A gamepad's buttons arrive as keys too: its south button as Enter, its
/// east button as Escape, Start as Pause and its d-pad as the arrows.
enum class Key { Escape, Space, Z, F11, Up, Down, Left, Right, Enter, Pause, Count };

/// One raw input event, as a window delivers it: what a script schedules and a replay records.
struct InputEvent {
    // New kinds go at the end: recorded runs store the kind's number.
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        KeyDown,
        KeyUp,
        ReleaseAll,
        TouchCanceled
    };
    Kind kind = Kind::MouseDown;
    Vec2 position{};
    Key key = Key::Space;
    int fingerId = 0;
};

/// The input state of one frame. A backend feeds raw events between frames;
/// BeginFrame, called first in every frame, turns them into this frame's state.
class Input {
  public:
    static constexpr std::size_t kMaxTouches = 10;

    // Game side.
    std::size_t TouchCount() const { return touchCount_; }
    const Touch& GetTouch(std::size_t index) const { return touches_[index]; }
    bool GetMouseButton() const { return mouseHeld_; }
    bool GetMouseButtonDown() const { return mouseDown_; }
    bool GetMouseButtonUp() const { return mouseUp_; }
    Vec2 MousePosition() const { return mousePosition_; }
    bool GetKey(Key key) const { return keys_[Index(key)].held; }
    bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
    bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }

    // Backend side: raw events since the last frame.
    void MouseMoved(Vec2 position);
    void MouseButton(bool pressed, Vec2 position);
    void KeyChanged(Key key, bool pressed);
    /// A touch event; `phase` is Began, Moved, Ended or Canceled.
    void TouchChanged(int fingerId, TouchPhase phase, Vec2 position);
    /// Forgets everything held (the window lost focus).
    void ReleaseAll();
    /// Feeds one raw event through the call above that it stands for.
    void Apply(const InputEvent& event);
    /// From now on every raw event fed is also added to `recording` (none: recording stops). A mouse move
    /// right after another, or a touch move right after the same finger's, replaces it: the state they
    /// leave is the same.
    void RecordInto(std::vector<InputEvent>* recording) { recording_ = recording; }

    /// Frame step 1: this frame's transitions from the queued raw events.
    void BeginFrame();

  private:
    struct KeyState {
        bool held = false, down = false, up = false;
        bool pressedSinceFrame = false, releasedSinceFrame = false;
    };
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    Touch* FindTouch(int fingerId);
    void Record(const InputEvent& event);
    std::size_t IndexOf(const Touch& touch) const {
        return static_cast<std::size_t>(&touch - touches_.data());
    }

    std::array<Touch, kMaxTouches> touches_{};
    std::array<bool, kMaxTouches> touchChanged_{}; // an event for this touch came since the last frame
    std::array<bool, kMaxTouches> touchBegan_{};   // this touch began since the last frame
    std::size_t touchCount_ = 0;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    KeyState mouse_{};
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    Vec2 mousePosition_{};
    std::vector<InputEvent>* recording_ = nullptr;
};

} // namespace dw
