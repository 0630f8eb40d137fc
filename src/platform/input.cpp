#include "platform/input.h"

#include <algorithm>

namespace dw {

void Input::MouseButton(bool pressed, Vec2 position) {
    mousePosition_ = position;
    (pressed ? mouse_.pressedSinceFrame : mouse_.releasedSinceFrame) = true;
    mouse_.held = pressed;
}

void Input::KeyChanged(Key key, bool pressed) {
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
    Touch* touch = FindTouch(fingerId);
    if (touch == nullptr) {
        if (phase != TouchPhase::Began || touchCount_ == kMaxTouches) {
            return;
        }
        touch = &touches_[touchCount_++];
        touch->fingerId = fingerId;
        touch->phase = TouchPhase::Began;
    } else if (touch->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        // A touch that began since the last frame keeps Began for its first frame
        // unless it also ended; an ended touch is seen for one frame.
        touch->phase = phase;
    }
    touch->position = position;
}

void Input::ReleaseAll() {
    for (std::size_t i = 0; i < touchCount_; ++i) {
        touches_[i].phase = TouchPhase::Canceled;
    }
    if (mouse_.held) {
        MouseButton(false, mousePosition_);
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        KeyChanged(static_cast<Key>(k), false);
    }
}

namespace {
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
}

} // namespace dw
