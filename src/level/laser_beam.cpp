/*
 * Scrolls a texture by adding speed times frame time to its offset.
 */
#include "level/laser_beam.h"

#include "platform/render.h"
#include "platform/scene_object.h"

namespace dw {

void LaserBeam::SceneStart() {
    renderer_ = Object().GetComponent<Renderer>();
}

void LaserBeam::Tick(float dtSec) {
    // Copied each frame, so a changed `scrollSpeed` takes effect at the next Tick.
    scrolling.x = scrollSpeed;
    if (renderer_ != nullptr) {
        renderer_->textureOffset = renderer_->textureOffset + scrolling * dtSec;
    }
}

} // namespace dw
