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

    /// Turns the Sonic Wave mode on (a Sonic Wave spent at the start of a run).
    void SetSonicBlastFirst();
    void DisableReviveGeneration();
    /// Clears both pool rules and resets every pickup, idle or in play ("ResetThis" to the whole pool).
    void ResetAll();
    void PauseAll();
    void ResumeAll();
};

} // namespace dw
