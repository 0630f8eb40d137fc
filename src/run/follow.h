#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace dw {

class SceneObject;

/// Keeps its object 12 units to the left of `target`, at the target's height
/// and at its own depth (z).
class Follow : public Component {
  public:
    static constexpr float kOffsetX = 12.0f;

    SceneObject* target = nullptr;

    void Tick(float dtSec) override;

  private:
    Vec3 targetPos_{};
};

} // namespace dw
