#pragma once

#include "platform/component.h"

namespace dw {

class Collider;

/// Hands the trigger contacts of its object on to `receiver`, so that a
/// child's collider takes part in its parent's contacts (the shield's circle
/// belongs to the submarine's). The receiver must take care of an object that
/// reaches it through both colliders at once.
class ContactRelay : public Component {
  public:
    Component* receiver = nullptr;

    void OnTriggerEnter(Collider& other) override;
};

} // namespace dw
