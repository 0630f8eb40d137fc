#pragma once

#include "platform/component.h"

#include <vector>

namespace dw {

class SceneObject;

/// An obstacle group: its direct children other than the two trigger children
/// are its elements (coins and hazards), hidden while the group is idle.
class Obstacles : public Component {
  public:
    /// The group's obstacle elements, in child order.
    std::vector<SceneObject*> elements;

    /// Collects the elements and hides them; the two triggers stay active.
    void SceneStart() override;
    /// Shows every element with its renderer and collider on, re-arming collected coins and exploded hazards.
    void ActivateChild();
    /// Stops any explosion still playing on an element and hides every element.
    void DeactivateChild();
};

} // namespace dw
