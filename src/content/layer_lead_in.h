#pragma once

#include "platform/component.h"

namespace dw {

class SceneObject;

/// On a far or middle layer piece: art that continues the piece's picture to
/// its left, shown only when the piece is placed at the start of the level
/// (local x 0, on the main menu and at a restart), where no piece comes before
/// it and the view left of its own art would be empty. A piece that enters
/// from its park position follows a predecessor, and there the lead-in would
/// show on the screen, so it stays hidden.
class LayerLeadIn : public Component {
  public:
    /// Local x below which a piece counts as placed at the start (parked pieces are far right of it).
    static constexpr float kPlacedAtStartX = 50.0f;

    /// The lead-in art, a child of the piece.
    SceneObject* leadIn = nullptr;

    void OnActivate() override;
};

} // namespace dw
