#pragma once

#include "platform/component.h"

namespace dw {

/// Sets the application's target frame rate when its object is first activated.
class SetFrameRate : public Component {
  public:
    int targetFrameRate = 30;

    void SceneStart() override;
};

} // namespace dw
