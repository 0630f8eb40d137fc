#pragma once

#include "platform/component.h"
#include "platform/math.h"

#include <string>

namespace dw {

class Animator;
class SpriteRenderer;

/// The running pilot's badge in the HUD: its sprite renderer takes the look
/// `shield` while the object's animation controller holds the "shield" pose (a
/// raised shield) and the look `normal` in any other pose.
class PoseBadge : public Component {
  public:
    struct Look {
        std::string sprite;
        Color color;
    };

    Look normal;
    Look shield;

    void SceneStart() override;
    void Tick(float dtSec) override;

  private:
    void Show(const Look& look);

    SpriteRenderer* art_ = nullptr;
    Animator* poses_ = nullptr;
    const Look* shown_ = nullptr;
};

} // namespace dw
