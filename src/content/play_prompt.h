#pragma once

#include "platform/component.h"

namespace dw {

class Scene;

/// The way into a run while the main menu has no buttons of its own: on the
/// main menu, a press on the touch-to-play object, a press that hits no
/// button, or the Space key starts a run.
class PlayPrompt : public Component {
  public:
    void Tick(float dtSec) override;

    /// Starts a run the way the player does from the main menu: the
    /// touch-to-play object and the top panel go, and the pilot's start
    /// animation ends (`ChangeAvatar.change`, which calls
    /// `LevelManager.StartLevel`). Call it after the scene's first frame.
    static void StartRun(Scene& scene);

  private:
    bool PressStartsRun() const;
};

} // namespace dw
