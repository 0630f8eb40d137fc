#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace dw {

class Renderer;

/// Animates a laser beam's texture along x, in every state of the game and independent of the level speed.
class LaserBeam : public Component {
  public:
    /// Texture offset speed, in texture repeats per second.
    float scrollSpeed = 0.0f;

    void SceneStart() override;
    void Tick(float dtSec) override;

  private:
    Vec2 scrolling{};
    Renderer* renderer_ = nullptr;
};

} // namespace dw
