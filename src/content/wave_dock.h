#pragma once

#include "platform/component.h"

namespace dw {

class SceneObject;

/// The parent of the sonic wave: it keeps the wave's rest position (local
/// (-70, 0, -5) under this object) `ahead` units in front of the submarine's
/// x, wherever screen fitting puts the submarine, so that a launched wave
/// sweeps from the submarine's nose to the right edge and leaves what the
/// submarine has passed alone.
class WaveDock : public Component {
  public:
    SceneObject* submarine = nullptr;
    /// World units from the submarine's x to the resting wave's x.
    float ahead = 8.0f;

    void SceneStart() override;
    void Tick(float dtSec) override;

  private:
    void Follow();
};

} // namespace dw
