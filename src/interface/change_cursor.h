#pragma once

#include "platform/application.h"
#include "platform/component.h"
#include "platform/math.h"

#include <string>

namespace dw {

/// Sets the pointer cursor on scene start: the picture `cursorTexture` (an art
/// name) with its tip at `hotSpot`, drawn as `cursorMode` says.
class ChangeCursor : public Component {
  public:
    std::string cursorTexture;
    CursorMode cursorMode = CursorMode::Auto;
    /// Pixels from the picture's top-left corner.
    Vec2 hotSpot{};

    void SceneStart() override;
};

} // namespace dw
