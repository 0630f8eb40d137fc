#pragma once

#include "platform/component.h"

namespace dw {

/// The trigger volume at the left edge of the play area. A piece's
/// "SpawnTriggerer" passing it brings in the next piece of the same kind; its
/// "ResetTriggerer" returns the piece to its list. Pickups and torpedo bodies
/// that pass it are reset.
class LevelEdge : public Component {
  public:
    void OnTriggerEnter(Collider& other) override;
};

} // namespace dw
