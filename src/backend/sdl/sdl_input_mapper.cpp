/*
 * Translates one SDL event at a time into calls on an Input, and returns what the event asks of
 * the window instead. Keys and pad buttons go through lookup tables, mouse and finger positions
 * through a conversion that uses the sizes from SetSizes, so these must be current before
 * positions are fed. Between calls it remembers which fingers are down and which keys pads hold,
 * so that ids stay stable and a removed pad can let go.
 */
#include "backend/sdl/sdl_input_mapper.h"

namespace dw {

namespace {

// One row of a lookup table; the code's type varies so that keyboard and pad tables share Find.
template <class Code> struct Binding {
    Code code;
    Key key;
};

// These are keycodes, which follow the keyboard layout, not physical positions. Several codes may
// lead to one key, as both Enter keys do.
constexpr Binding<SDL_Keycode> kKeys[] = {
    {SDLK_SPACE, Key::Space},    {SDLK_ESCAPE, Key::Escape}, {SDLK_z, Key::Z},
    {SDLK_F11, Key::F11},        {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
    {SDLK_LEFT, Key::Left},      {SDLK_RIGHT, Key::Right},   {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter}, {SDLK_PAUSE, Key::Pause},
};

// Buttons by their place on the pad (see Gamepads): south presses, east goes back.
constexpr Binding<SDL_GameControllerButton> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::Enter},          {SDL_CONTROLLER_BUTTON_B, Key::Escape},
    {SDL_CONTROLLER_BUTTON_START, Key::Pause},      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
};

// Returns the first matching row's key and leaves `key` untouched when there is none, so callers
// must check the result.
template <class Code, std::size_t N> bool Find(const Binding<Code> (&table)[N], Code code, Key& key) {
    for (const Binding<Code>& entry : table) {
        if (entry.code == code) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

} // namespace

void SdlInputMapper::SetSizes(WindowSize points, WindowSize pixels) {
    points_ = points;
    pixels_ = pixels;
}

// With 1280x720 points on 2560x1440 pixels, the window point (100, 50) is scaled to (200, 100) and
// flipped to (200, 1340).
Vec2 SdlInputMapper::FromWindow(int x, int y) const {
    // A size of zero, as before the first SetSizes, falls back to a scale of 1 instead of dividing
    // by zero.
    const float scaleX =
        points_.width > 0 ? static_cast<float>(pixels_.width) / static_cast<float>(points_.width) : 1.0f;
    const float scaleY =
        points_.height > 0 ? static_cast<float>(pixels_.height) / static_cast<float>(points_.height) : 1.0f;
    return {static_cast<float>(x) * scaleX,
            static_cast<float>(pixels_.height) - static_cast<float>(y) * scaleY};
}

// SDL gives finger positions as fractions of the window from its top-left. At 1440 pixels of
// height, a y of 0.25 becomes 0.75 * 1440 = 1080 from the bottom.
Vec2 SdlInputMapper::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(pixels_.width), (1.0f - y) * static_cast<float>(pixels_.height)};
}

int SdlInputMapper::FingerId(SDL_FingerID finger, bool begin) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        // A lifted finger's SDL id stays in its slot, so the down flag has to be checked as well.
        if (fingerDown_[i] && fingers_[i] == finger) {
            return static_cast<int>(i);
        }
    }
    if (!begin) {
        return -1;
    }
    // Takes the lowest free slot, so ids are reused: with fingers on 0 and 1, lifting the first
    // gives the next one 0 again.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingerDown_[i]) {
            fingerDown_[i] = true;
            fingers_[i] = finger;
            return static_cast<int>(i);
        }
    }
    return -1;
}

WindowRequest SdlInputMapper::Feed(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_QUIT:
        return WindowRequest::Quit;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.ReleaseAll();
            // The slots are freed along with the released input. A finger still on the screen then
            // has no id, and its later motion or lift is dropped until it touches anew.
            fingerDown_.fill(false);
            return WindowRequest::FocusLost;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            return WindowRequest::FocusGained;
        }
        return WindowRequest::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // F3 belongs to the window alone: it shows or hides the frame statistics.
        if (event.key.keysym.sym == SDLK_F3) {
            return event.type == SDL_KEYDOWN && event.key.repeat == 0 ? WindowRequest::ToggleStats
                                                                      : WindowRequest::None;
        }
        // Only a starting value; it is not used unless Find replaces it.
        Key key = Key::Space;
        if (event.key.repeat != 0 || !Find(kKeys, event.key.keysym.sym, key)) {
            return WindowRequest::None;
        }
        const bool pressed = event.type == SDL_KEYDOWN;
        // F11 reaches the input like any other key and also asks for the fullscreen toggle, on the
        // press only.
        input.KeyChanged(key, pressed);
        return pressed && key == Key::F11 ? WindowRequest::ToggleFullscreen : WindowRequest::None;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Key key = Key::Enter;
        if (Find(kPadButtons, static_cast<SDL_GameControllerButton>(event.cbutton.button), key)) {
            const bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
            input.KeyChanged(key, pressed);
            // Kept by key rather than by button, so that a removal can release the keys directly.
            padHeld_[static_cast<std::size_t>(key)] = pressed;
        }
        return WindowRequest::None;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        // A pad pulled out mid-press lets go of what it held, as a lost focus does.
        for (std::size_t k = 0; k < padHeld_.size(); ++k) {
            if (padHeld_[k]) {
                input.KeyChanged(static_cast<Key>(k), false);
                padHeld_[k] = false;
            }
        }
        return WindowRequest::None;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input.MouseMoved(FromWindow(event.motion.x, event.motion.y));
        }
        return WindowRequest::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only the left button counts; a press and its release both carry the position.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            input.MouseButton(event.type == SDL_MOUSEBUTTONDOWN, FromWindow(event.button.x, event.button.y));
        }
        return WindowRequest::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Only a touch-down may claim an id. Motion or a lift from an unknown finger, and a touch
        // when every slot is taken, give -1 and are ignored.
        const int id = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id < 0) {
            return WindowRequest::None;
        }
        const Vec2 position = FromNormalised(event.tfinger.x, event.tfinger.y);
        if (event.type == SDL_FINGERDOWN) {
            input.TouchChanged(id, TouchPhase::Began, position);
        } else if (event.type == SDL_FINGERMOTION) {
            input.TouchChanged(id, TouchPhase::Moved, position);
        } else {
            input.TouchChanged(id, TouchPhase::Ended, position);
            // Frees the id for the next finger once the end of this touch has been passed on.
            fingerDown_[static_cast<std::size_t>(id)] = false;
        }
        return WindowRequest::None;
    }
    default:
        return WindowRequest::None;
    }
}

} // namespace dw
