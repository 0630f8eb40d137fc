#pragma once

#include "platform/component.h"
#include "platform/math.h"

#include <string_view>

namespace dw {

class PowerUpMain;
class SceneObject;

/// A floating power-up pickup (named "ExtraSpeed", "Shield", "SonicWave" or
/// "Revive", tag "PowerUps"), a child of the object with its pool. While in
/// play it drifts left at the speed it was placed with and bobs between its
/// base height and base + `verticalDistance`, in step with every other pickup.
class PowerUp : public Component {
  public:
    /// The pool that owns the pickup.
    PowerUpMain* parent = nullptr;
    /// Trail effect, active while the pickup is in play.
    SceneObject* trail = nullptr;
    /// Bob frequency in radians per second of game clock, set by Setup.
    float verticalSpeed = 5.0f;
    /// Bob height in world units, set by Setup.
    float verticalDistance = 1.0f;
    /// Leftward speed in world units per second, set by Setup.
    float horizontalSpeed = 0.0f;
    /// Current bob offset above the base height.
    float offset = 0.0f;
    /// Base height (world y) of the bob, taken by Setup.
    float originalPos = 0.0f;
    /// Position computed in the current frame.
    Vec3 nextPos{};
    /// Rest position: the world position the pickup had at scene start.
    Vec3 startingPos{};
    /// Motion halted by a pause.
    bool paused = false;
    /// The pickup is in play and moves.
    bool canMove = false;

    /// Takes the rest position and switches the trail off.
    void SceneStart() override;
    /// Drifts left and bobs while in play and not paused.
    void Tick(float dtSec) override;
    /// Knows "ResetThis", "Pause" and "Resume".
    void OnMessage(std::string_view message) override;

    /// Puts the pickup in play from where it stands: its current height becomes the bob's base.
    void Setup(float vSpeed, float vDist, float hSpeed);
    /// Takes the pickup out of play, back to its rest position and its pool's idle list.
    void ResetThis();
    void DisableTrail();
    void Pause();
    void Resume();
};

} // namespace dw
