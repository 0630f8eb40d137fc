/*
 * Hands the component's frame rate to the application at scene start.
 */
#include "interface/set_frame_rate.h"

#include "platform/scene.h"

namespace dw {

void SetFrameRate::SceneStart() {
    GetScene().GetApp().targetFrameRate = targetFrameRate;
}

} // namespace dw
