#include "content/pilot_start_motion.h"

#include "platform/render.h"
#include "platform/scene_object.h"

#include <cmath>

namespace dw {

namespace {

constexpr float kPi = 3.14159265f;
/// Steps while walking, and how high each one lifts the figure.
constexpr float kSteps = 3.0f;
constexpr float kStepLift = 0.6f;
/// The walk ends this far right of the hatch.
constexpr float kWalkStopX = 4.0f;

} // namespace

void PilotStartMotion::SceneStart() {
    animation_ = Object().GetComponent<Animator>();
    restLocal_ = Object().LocalPosition();
    restScale_ = Object().LocalScale();
}

void PilotStartMotion::Tick(float /*dtSec*/) {
    const bool playing = animation_->IsEnabled() && animation_->IsPlaying();
    if (!playing) {
        Rest();
        return;
    }
    if (!moving_) {
        // The rest place may have been fitted to the screen since the scene started.
        restLocal_ = Object().LocalPosition();
        moving_ = true;
    }
    const float length = animation_->StateDurationSec();
    const float progress = length > 0.0f ? Clamp01(animation_->StateTimeSec() / length) : 1.0f;
    const Vec3 rest =
        Object().Parent() != nullptr ? Object().Parent()->TransformPoint(restLocal_) : restLocal_;
    const Vec3 targetPosition = target->Position();
    const Vec3 hatch{targetPosition.x + hatchOffset.x, targetPosition.y + hatchOffset.y, rest.z};
    const Vec3 walkEnd{hatch.x + kWalkStopX, rest.y, rest.z};
    if (progress < walkShare) {
        const float walk = progress / walkShare;
        Vec3 at = Lerp(rest, walkEnd, walk);
        at.y += kStepLift * std::fabs(std::sin(walk * kSteps * kPi));
        Object().SetPosition(at, Motion::Teleport);
        Object().SetLocalScale(restScale_);
        return;
    }
    const float hop = (progress - walkShare) / (1.0f - walkShare);
    Vec3 at = Lerp(walkEnd, hatch, hop);
    at.y += hopHeight * std::sin(hop * kPi);
    Object().SetPosition(at, Motion::Teleport);
    // Into the hatch over the last part of the hop.
    const float size = hop < 0.6f ? 1.0f : Lerp(1.0f, 0.15f, (hop - 0.6f) / 0.4f);
    Object().SetLocalScale(restScale_ * size);
}

void PilotStartMotion::Rest() {
    if (!moving_) {
        return;
    }
    moving_ = false;
    Object().SetLocalPosition(restLocal_, Motion::Teleport);
    Object().SetLocalScale(restScale_);
}

} // namespace dw
