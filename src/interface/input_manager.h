#pragma once

#include "platform/component.h"

namespace dw {

/// The single entry point for the player's pointer input: each new press
/// makes the submarine climb and each release makes it dive. Touches are read
/// when `useTouch` is set or fingers are down, the mouse otherwise, and Space
/// climbs like a press on every kind of machine.
class InputManager : public Component {
  public:
    bool useTouch = false; // true: the touch list; false: the primary mouse button

    void Tick(float dtSec) override;

    /// Handles this frame's touches in list order: a new touch presses, an
    /// ended or cancelled one releases; moving and resting touches do nothing.
    void GetTouches();
    /// Handles this frame's primary mouse button: a press, otherwise a release.
    void GetClicks();
    /// The keyboard's climb key, Space: down climbs, up dives.
    void GetClimbKey();

  private:
    void Press();
    void Release();
};

} // namespace dw
