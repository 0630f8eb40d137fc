#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"

#include <string>

namespace dw {

/// On the pilot's start figure ("TavrinelStart"): when its start animation is over, shows the running
/// figure ("TavrinelNormal") instead and starts the run.
class ChangeAvatar : public Component {
  public:
    /// The running figure; found by name on scene start.
    SceneObject* characterTavrinel = nullptr;
    /// The start figure's idle picture, restored when the player returns to the main menu.
    std::string startSprite;

    void SceneStart() override;
    /// Swaps the start figure for the running figure and starts the run (the start animation's end event).
    void change();
};

} // namespace dw
