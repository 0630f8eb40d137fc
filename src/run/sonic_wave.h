#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace dw {

class Collider;
class SceneObject;

/// The sonic wave: sent across the screen by the submarine, it destroys the
/// mines, chains, lasers and torpedoes it touches. Once spent (2 s after its
/// launch) it removes mines and lasers silently, lets torpedoes pass, and goes
/// back to rest at the first obstacle group's reset trigger it meets.
class SonicWave : public Component {
  public:
    /// Local position under its parent at which the wave rests, inactive.
    static constexpr Vec3 kRestPosition{-70.0f, 0.0f, -5.0f};

    void OnTriggerEnter(Collider& other) override;
    /// Marks the wave spent.
    void Disable();
    /// Back to rest: live again, at its rest position, inactive.
    void ResetThis();
    /// True once the wave has finished its sweep and may go back to rest.
    bool CanDisable() const { return canDisable; }

  private:
    /// Hides a mine or laser and switches its collider off; a live wave also plays its explosion.
    void PlayExplosion(SceneObject& expParent);

    bool canDisable = false;
};

} // namespace dw
