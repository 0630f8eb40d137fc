/*
 * Recomputes the place from the target each tick, so `target` must be set beforehand.
 */
#include "run/follow.h"

#include "platform/scene_object.h"

namespace dw {

void Follow::Tick(float /*dtSec*/) {
    const Vec3 targetWorld = target->Position();
    targetPos_ = Object().Position();
    targetPos_.y = targetWorld.y;
    targetPos_.x = targetWorld.x - kOffsetX;
    Object().SetPosition(targetPos_);
}

} // namespace dw
