#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace dw {

class Animator;
class SceneObject;

/// Moves the pilot's start figure while its start animation plays: the pilot
/// strides along the catwalk to the submarine, then hops onto the conning
/// tower and climbs in (shrinking into the hatch). While the animation does
/// not play, the figure stands at its rest place at its own size.
class PilotStartMotion : public Component {
  public:
    /// The submarine the pilot boards.
    SceneObject* target = nullptr;
    /// The hatch, relative to the target's position.
    Vec2 hatchOffset{0.5f, 1.6f};
    /// Share of the animation spent walking; the rest is the hop.
    float walkShare = 0.55f;
    /// Height of the hop's arc above the straight line, in world units.
    float hopHeight = 5.0f;

    void SceneStart() override;
    void Tick(float dtSec) override;

  private:
    void Rest();

    Animator* animation_ = nullptr;
    Vec3 restLocal_{};
    Vec3 restScale_{1.0f, 1.0f, 1.0f};
    bool moving_ = false;
};

} // namespace dw
