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
        touchBegan_[IndexOf(*touch)] = true;
    } else {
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
    for (std::size_t i = 0; i < touchCount_; ++i) {
        touches_[i].phase = TouchPhase::Canceled;
        touchChanged_[i] = true;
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

    // A touch with no event since the last frame holds still, and one that was
    // seen ended (or canceled) in the last frame is gone.
    std::size_t kept = 0;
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
