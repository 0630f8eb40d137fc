#pragma once

#include "platform/component.h"

#include <vector>

namespace dw {

class PowerUp;

/// The pickup pool: the object whose children are the power-up pickups. Each
/// pickup is in exactly one of `inactive` and `activated`.
class PowerUpMain : public Component {
  public:
    /// Bob frequency: the bob phase is the game clock in seconds times this, in radians.
    float verticalSpeed = 5.0f;
    /// Bob height in world units.
    float verticalDistance = 1.0f;
    /// Leftward speed of a pickup placed at speed multiplier 1, world units per second.
    float horizontalSpeed = 0.0f;
    /// Idle pickups, at their rest positions.
    std::vector<PowerUp*> inactive;
    /// Pickups in play.
    std::vector<PowerUp*> activated;
    /// Sonic Wave mode: the "SonicWave" pickup is chosen while it is idle.
    bool sonicBlastFirst = false;
    /// "Revive" pickups may be chosen.
    bool canGenerateRevive = true;

    /// Puts every child's pickup in `inactive`, in child order.
    void SceneStart() override;

    /// Places the next pickup at a random whole height from -5 to 10, entering
    /// from its rest x and drifting left at `horizontalSpeed` x `multiplyValue`
    /// (x 1 when `multiplyValue` is not above 0, so that a pickup never stands
    /// still). Places nothing when no idle pickup fits the pool's rules.
    void GeneratePowerUp(float multiplyValue);
    /// Returns a pickup that has left play to `inactive` (once).
    void ResetPowerUp(PowerUp& sender);
    /// Turns the Sonic Wave mode on (a Sonic Wave spent at the start of a run).
    void SetSonicBlastFirst();
    void DisableReviveGeneration();
    /// Clears both pool rules and resets every pickup, idle or in play ("ResetThis" to the whole pool).
    void ResetAll();
    void PauseAll();
    void ResumeAll();

  private:
    /// The pickup to place next under the Sonic Wave mode and the Revive rule, or nullptr.
    PowerUp* FindCompatiblePowerUp();

    bool emptyWarned_ = false;
};

} // namespace dw
