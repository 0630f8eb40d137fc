#pragma once

#include "platform/component.h"

#include <array>

namespace dw {

class Collider;
class Renderer;

/// The outline around the button that has the keyboard or gamepad focus: four bars that frame the
/// button's collider a little outside its edges, in front of every interface picture, so the player
/// sees which button Enter (or the pad's south button) presses.
class FocusOutline : public Component {
  public:
    /// The top, bottom, left and right bars: renderers on children of this object.
    std::array<Renderer*, 4> bars{};
    /// Width of a bar and gap between the button and the bars, in world units.
    float thicknessUnits = 0.5f;
    float marginUnits = 0.5f;

    /// Frames `button` where it is now, and shows the outline.
    void Surround(const Collider& button);
    void Hide();
    bool IsShown() const;
};

} // namespace dw
