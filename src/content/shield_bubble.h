#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace dw {

class PlayerManager;

/// Shows the submarine's shield while it protects the submarine. When the
/// pilot (the submarine's `characterAnims`) takes the "shield" pose, which a
/// raised shield plays, the "Shield" object comes up collapsed with its
/// collider on and grows to its full size in `growSec` of unpaused time. When
/// a hazard breaks the shield, the submarine's own shrink takes over; once the
/// shield no longer protects (the break is over, or the run was reset) the
/// shield is hidden collapsed.
class ShieldBubble : public Component {
  public:
    /// The submarine: its `shield`, `shieldCollider`, `characterAnims`, `shieldActive` and `paused`.
    PlayerManager* player = nullptr;
    /// Seconds of unpaused time from collapsed to full size (as long as the break's shrink).
    float growSec = 0.35f;
    /// The shield's local scale when fully grown.
    Vec3 fullScale{1.0f, 1.0f, 1.0f};

    void Tick(float dtSec) override;

  private:
    void StartGrowing();

    /// The current raise has been shown; cleared when the shield stops protecting.
    bool shown_ = false;
    bool growing_ = false;
    float progress_ = 0.0f;
    Vec3 growFrom_{};
};

} // namespace dw
