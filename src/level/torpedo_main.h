#pragma once

#include "platform/component.h"

#include <vector>

namespace dw {

class Torpedo;

/// The torpedo pool: the object whose children are the torpedoes. Each torpedo
/// is in exactly one of `inactive` and `activated`.
class TorpedoMain : public Component {
  public:
    /// Torpedo speed at speed multiplier 1, world units per second.
    float movementSpeed = 0.0f;
    /// Idle torpedoes.
    std::vector<Torpedo*> inactive;
    /// Torpedoes announced or in flight.
    std::vector<Torpedo*> activated;

    /// Puts every child's torpedo in `inactive`, in child order.
    void SceneStart() override;

    /// Announces the first idle torpedo; with none idle the launch is skipped (one warning).
    void LaunchTorpedo();
    /// Returns a torpedo that is idle again to `inactive` (once).
    void ResetTorpedo(Torpedo& sender);
    /// Every torpedo, idle or not, is reset ("ResetThis" to the whole pool).
    void ResetAll();
    void PauseAll();
    void ResumeAll();

  private:
    bool emptyWarned_ = false;
};

} // namespace dw
