#pragma once

#include "platform/component.h"

#include <string>

namespace dw {

/// Flips its object's renderer texture between two frames, ten times a
/// second, for as long as the object is active. The first flip after an
/// activation shows `frameB`; each flip waits 0.1 s of game time and the next
/// one starts in the following frame, so the frames alternate at slightly
/// under ten flips a second and stop with the game clock.
class SpriteAnim : public Component {
  public:
    static constexpr double kFlipSec = 0.1;

    std::string frameA; // art names
    std::string frameB;
    /// 0: `frameA` is (or is taken as) shown; 1: `frameB` is shown. Kept while
    /// the object is inactive, so it goes on from the frame it showed.
    int currentId = 0;
    /// A new flip may be started.
    bool canAnimate = false;

    void SceneStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Tick(float dtSec) override;

  private:
    Sequence Animate();
};

} // namespace dw
