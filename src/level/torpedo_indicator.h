#pragma once

#include "platform/component.h"
#include "platform/math.h"

#include <string_view>

namespace dw {

/// The warning shown at the right edge of the screen before a torpedo
/// crosses: it bobs between the torpedo's height and that height + `distance`.
class TorpedoIndicator : public Component {
  public:
    /// Bob frequency: phase = game clock in seconds times this, in radians.
    float speed = 5.0f;
    /// Bob height in world units.
    float distance = 1.0f;
    /// Current bob offset.
    float offset = 0.0f;
    /// Base height (world y), taken when the indicator is activated.
    float originalPos = 0.0f;
    /// Position computed in the current frame.
    Vec3 nextPos{};
    /// Bob halted.
    bool paused = false;

    /// Unpauses and takes its current height as the bob's base.
    void OnActivate() override;
    void Tick(float dtSec) override;
    /// Knows "Pause" and "Resume".
    void OnMessage(std::string_view message) override;
    void Pause();
    void Resume();
};

} // namespace dw
