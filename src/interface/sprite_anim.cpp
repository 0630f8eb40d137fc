/*
 * Alternates a renderer's texture with a sequence that re-arms itself. Tick starts Animate when
 * `canAnimate` is set; Animate clears the flag, waits, flips and sets it again, so flips don't
 * overlap.
 */
#include "interface/sprite_anim.h"

#include "platform/render.h"
#include "platform/scene_object.h"

namespace dw {

namespace {
constexpr const char* kAnimateName = "Animate";
}

void SpriteAnim::SceneStart() {
    // Scene start is the object's first activation.
    canAnimate = true;
}

void SpriteAnim::OnActivate() {
    canAnimate = true;
}

void SpriteAnim::OnDeactivate() {
    // A sequence stopped during its wait never sets the flag again, so OnActivate has to.
    StopSequence(kAnimateName);
    canAnimate = false;
}

void SpriteAnim::Tick(float /*dtSec*/) {
    if (canAnimate) {
        StartSequence(Animate(), kAnimateName);
    }
}

Sequence SpriteAnim::Animate() {
    canAnimate = false;
    co_await WaitSeconds{kFlipSec};
    Renderer* renderer = Object().GetComponent<Renderer>();
    if (currentId != 0) {
        currentId = 0;
        if (renderer != nullptr) {
            renderer->texture = frameA;
        }
    } else {
        currentId = 1;
        if (renderer != nullptr) {
            renderer->texture = frameB;
        }
    }
    canAnimate = true;
}

} // namespace dw
