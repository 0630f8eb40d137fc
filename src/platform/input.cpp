/*
 * Collects raw mouse, key and touch events between frames and turns them into one stable state per
 * frame. The event methods update what is held and set since-frame flags, which BeginFrame moves
 * into the down and up flags the game reads and then clears. Touches live in a packed array with
 * parallel flags for changed and began. Raw events can also be recorded, and Apply feeds a
 * recorded one back through the same methods.
 */
#include "platform/input.h"

#include <algorithm>
#include <utility>

namespace dw {

void Input::Record(const InputEvent& event) {
    if (recording_ == nullptr) {
        return;
    }
    // Only the last recorded event is compared, so a click between two moves keeps both moves, and
    // the click stays in its place.
    if (!recording_->empty() && event.kind == recording_->back().kind &&
        ((event.kind == InputEvent::Kind::MouseMove) ||
         (event.kind == InputEvent::Kind::TouchMoved && event.fingerId == recording_->back().fingerId))) {
        recording_->back() = event;
        return;
    }
    recording_->push_back(event);
}

void Input::Apply(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::MouseDown:
        MouseButton(true, event.position);
        break;
    case InputEvent::Kind::MouseUp:
        MouseButton(false, event.position);
        break;
    case InputEvent::Kind::MouseMove:
        MouseMoved(event.position);
        break;
    case InputEvent::Kind::TouchBegan:
        TouchChanged(event.fingerId, TouchPhase::Began, event.position);
        break;
    case InputEvent::Kind::TouchMoved:
        TouchChanged(event.fingerId, TouchPhase::Moved, event.position);
        break;
    case InputEvent::Kind::TouchEnded:
        TouchChanged(event.fingerId, TouchPhase::Ended, event.position);
        break;
    case InputEvent::Kind::KeyDown:
        KeyChanged(event.key, true);
        break;
    case InputEvent::Kind::KeyUp:
        KeyChanged(event.key, false);
        break;
    case InputEvent::Kind::TouchCanceled:
        TouchChanged(event.fingerId, TouchPhase::Canceled, event.position);
        break;
    case InputEvent::Kind::ReleaseAll:
        ReleaseAll();
        break;
    }
}

void Input::MouseMoved(Vec2 position) {
    Record({InputEvent::Kind::MouseMove, position});
    mousePosition_ = position;
}

// Press and release set separate flags, so a click that starts and ends between two frames shows
// as both down and up in the next one, with held false.
void Input::MouseButton(bool pressed, Vec2 position) {
    Record({pressed ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, position});
    mousePosition_ = position;
    (pressed ? mouse_.pressedSinceFrame : mouse_.releasedSinceFrame) = true;
    mouse_.held = pressed;
}

void Input::KeyChanged(Key key, bool pressed) {
    Record({pressed ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, key});
    KeyState& state = keys_[Index(key)];
    if (pressed == state.held) {
        return; // key repeat
    }
    (pressed ? state.pressedSinceFrame : state.releasedSinceFrame) = true;
    state.held = pressed;
}

Touch* Input::FindTouch(int fingerId) {
    for (std::size_t i = 0; i < touchCount_; ++i) {
        if (touches_[i].fingerId == fingerId) {
            return &touches_[i];
        }
    }
    return nullptr;
}

void Input::TouchChanged(int fingerId, TouchPhase phase, Vec2 position) {
    const InputEvent::Kind kind = phase == TouchPhase::Began      ? InputEvent::Kind::TouchBegan
                                  : phase == TouchPhase::Moved    ? InputEvent::Kind::TouchMoved
                                  : phase == TouchPhase::Canceled ? InputEvent::Kind::TouchCanceled
                                                                  : InputEvent::Kind::TouchEnded;
    // Recorded before the checks below, so an event that is ignored here is in the recording too
    // and meets the same checks on replay.
    Record({kind, position, Key::Space, fingerId});
    Touch* touch = FindTouch(fingerId);
    if (touch == nullptr) {
        // A finger not being tracked can enter only with Began, and only while a slot is free;
        // with ten touches tracked, an eleventh finger and its later events are ignored.
        if (phase != TouchPhase::Began || touchCount_ == kMaxTouches) {
            return;
        }
        touch = &touches_[touchCount_++];
        touch->fingerId = fingerId;
        touch->phase = TouchPhase::Began;
        touchBegan_[IndexOf(*touch)] = true;
    } else {
        // Began followed by Moved before the next frame stays Began at the new position. Began
        // followed by Ended becomes Ended, and touchBegan_ still tells the game that the touch is
        // new.
        const bool beganSinceFrame = touch->phase == TouchPhase::Began && touchChanged_[IndexOf(*touch)];
        // A touch that began since the last frame keeps Began for its first frame
        // unless it also ended; an ended touch is seen for one frame.
        if (!beganSinceFrame || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            touch->phase = phase;
        }
    }
    touchChanged_[IndexOf(*touch)] = true;
    touch->position = position;
}

void Input::ReleaseAll() {
    Record({InputEvent::Kind::ReleaseAll});
    // What it does below is that one event again, so it is not recorded on its own.
    std::vector<InputEvent>* const recording = std::exchange(recording_, nullptr);
    for (std::size_t i = 0; i < touchCount_; ++i) {
        touches_[i].phase = TouchPhase::Canceled;
        touchChanged_[i] = true;
    }
    // MouseButton does not compare with the held state, so without this test an idle mouse would
    // report a release. KeyChanged makes that comparison itself, so the loop below can pass in all
    // keys.
    if (mouse_.held) {
        MouseButton(false, mousePosition_);
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        KeyChanged(static_cast<Key>(k), false);
    }
    recording_ = recording;
}

namespace {
// A transition lasts exactly one frame: the next call finds the since-frame flags cleared and sets
// down and up to false, unless new events came.
void Settle(bool& held, bool& down, bool& up, bool& pressed, bool& released) {
    down = pressed;
    up = released;
    pressed = released = false;
    (void)held;
}
} // namespace

void Input::BeginFrame() {
    for (auto& key : keys_) {
        Settle(key.held, key.down, key.up, key.pressedSinceFrame, key.releasedSinceFrame);
    }
    Settle(mouse_.held, mouse_.down, mouse_.up, mouse_.pressedSinceFrame, mouse_.releasedSinceFrame);
    mouseHeld_ = mouse_.held;
    mouseDown_ = mouse_.down;
    mouseUp_ = mouse_.up;

    // A touch with no event since the last frame holds still, and one that was
    // seen ended (or canceled) in the last frame is gone.
    std::size_t kept = 0;
    // Packs the kept touches to the front. If the second of three ended in the last frame, the
    // third moves from index 2 to 1, so a touch must be followed by fingerId and not by index.
    // Flags are read at i and written at kept, which is never larger, so no unread entry is
    // overwritten.
    for (std::size_t i = 0; i < touchCount_; ++i) {
        Touch touch = touches_[i];
        if (!touchChanged_[i]) {
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
                continue;
            }
            touch.phase = TouchPhase::Stationary;
        }
        touch.beganThisFrame = touchBegan_[i];
        touches_[kept] = touch;
        touchChanged_[kept] = false;
        ++kept;
    }
    touchCount_ = kept;
    touchBegan_.fill(false);
}

} // namespace dw
