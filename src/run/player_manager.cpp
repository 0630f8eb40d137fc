#include "run/player_manager.h"

#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "level/power_up.h"
#include "level/power_up_main.h"
#include "level/torpedo.h"
#include "platform/collider.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/sonic_wave.h"

#include <algorithm>

namespace dw {

void PlayerManager::SceneStart() {
    if (!RegisterInstance(*this)) {
        GetLog().Info("Warning: There are more than one Player Manager at the level");
    }
    thisObject_ = &Object();
    rotationDiv_ = maxVerticalSpeed / maxRotation;
    shieldColliderAtStart_ = shieldCollider != nullptr && shieldCollider->IsEnabled();
    contactsThisFrame_.reserve(kContactsPerFrame);
}

void PlayerManager::Tick(float dtSec) {
    if (subEnabled) {
        CalculateDistances();
        CalculateMovement(dtSec);
        MoveAndRotate(dtSec);
        return;
    }
    if (sinking) {
        Sink(dtSec);
        return;
    }
    // Held: no motion, the last tilt stays; a resumed submarine starts from rest.
    speed_ = 0.0f;
}

Sequence PlayerManager::MakeNamedSequence(std::string_view name, float /*argument*/) {
    if (name == "SinkEffects") {
        return SinkEffects();
    }
    if (name == "LaunchSonicWave") {
        return LaunchSonicWave();
    }
    return {};
}

void PlayerManager::CalculateDistances() {
    const float y = thisObject_->Position().y;
    distanceToMax_ = y - maxDepth;
    distanceToMin_ = minDepth - y;
}

void PlayerManager::ApplyTopZoneBound(float y) {
    const float limit = maxVerticalSpeed * (minDepth - y) / depthEdge;
    newSpeed_ = limit;
    if (limit < speed_) {
        speed_ = limit;
    }
}

void PlayerManager::ApplyBottomZoneBound(float y) {
    const float limit = maxVerticalSpeed * (maxDepth - y) / depthEdge;
    newSpeed_ = limit;
    if (limit > speed_) {
        speed_ = limit;
    }
}

void PlayerManager::CalculateMovement(float dtSec) {
    // The zone the submarine heads for is tested first; the other only when
    // the first does not apply.
    const float y = thisObject_->Position().y;
    if (movingUpward_) {
        speed_ += dtSec * maxVerticalSpeed;
        if (distanceToMin_ < depthEdge) {
            ApplyTopZoneBound(y);
        } else if (distanceToMax_ < depthEdge) {
            ApplyBottomZoneBound(y);
        }
    } else {
        speed_ -= dtSec * maxVerticalSpeed;
        if (distanceToMax_ < depthEdge) {
            ApplyBottomZoneBound(y);
        } else if (distanceToMin_ < depthEdge) {
            ApplyTopZoneBound(y);
        }
    }
}

void PlayerManager::SetWorldTilt(float degrees) {
    const SceneObject* parent = thisObject_->Parent();
    thisObject_->SetLocalRotation(parent == nullptr ? degrees : degrees - parent->WorldRotation());
}

void PlayerManager::MoveAndRotate(float dtSec) {
    newRotation_.z = speed_ / rotationDiv_;
    SetWorldTilt(newRotation_.z);
    thisObject_->Translate(Vec3{0.0f, speed_ * dtSec, 0.0f});
}

void PlayerManager::MoveUp() {
    // Measured from where the submarine is now: the frame motion's distances are last frame's, and
    // none were measured before the first frame with the controls on, which dropped that frame's press.
    CalculateDistances();
    if (distanceToMin_ > 0.0f && subEnabled) {
        movingUpward_ = true;
        GetScene().Events().Emit("climb", Object().Tag(), Object().Name());
    }
}

void PlayerManager::MoveDown() {
    CalculateDistances();
    if (distanceToMax_ > 0.0f && subEnabled) {
        movingUpward_ = false;
        GetScene().Events().Emit("dive", Object().Tag(), Object().Name());
    }
}

void PlayerManager::EnableControls() {
    subEnabled = true;
    GetScene().Events().Emit("controlsOn", Object().Tag(), Object().Name());
}

void PlayerManager::DisableControls() {
    subEnabled = false;
    GetScene().Events().Emit("controlsOff", Object().Tag(), Object().Name());
}

void PlayerManager::SetPositions(float starting, float main) {
    startingPos = starting;
    xPos = main;
}

bool PlayerManager::InStartMove() const {
    return IsSequenceRunning(kStartMoveName);
}

Sequence PlayerManager::MoveToPosition(SceneObject* obj, Vec3 endPos, float time, bool enableSub) {
    if (enableSub) {
        bubbles->SetEmission(true);
        bubbles->Play();
    }
    float i = 0.0f;
    const float rate = 1.0f / time;
    const Vec3 startPos = obj->Position();
    while (i < 1.0f) {
        if (enableSub && subEnabled) {
            // The controls came on early (a resume during the move): the
            // frame motion owns the submarine from here, where it is.
            GetScene().Events().Emit("startMoveCut", obj->Tag(), obj->Name());
            co_return;
        }
        if (!paused) {
            i += GetScene().GetTime().DeltaTime() * rate;
            obj->SetPosition(Lerp(startPos, endPos, i));
        }
        co_await WaitFrame{};
    }
    if (enableSub) {
        subEnabled = true;
        GetScene().Events().Emit("moveToStartDone", obj->Tag(), obj->Name());
    }
}

void PlayerManager::ResetStatus(bool moveToStart) {
    if (inExtraSpeed) {
        GetScene().Events().Emit("powerUpEnd", Object().Tag(), "ExtraSpeed");
    }
    if (shieldActive) {
        GetScene().Events().Emit("powerUpEnd", Object().Tag(), "Shield");
    }
    StopAllSequences();
    bubbles->Clear();
    bubbles->Stop();

    speed_ = 0.0f;
    crashed = false;
    // A wreck that never settled (touched during a revive's lift) must not keep
    // the next runs from crashing.
    sinking = false;
    paused = false;
    movingUpward_ = false;
    canSink = true;
    shopReviveUsed = false;
    powerUpUsed = false;
    hasRevive = false;
    inRevive = false;
    shieldActive = false;
    inExtraSpeed = false;

    shield->SetLocalScale(kShieldCollapsed);
    // An earlier shield's break may have left the collider on: each run starts as the scene did.
    if (shieldCollider != nullptr) {
        shieldCollider->SetEnabled(shieldColliderAtStart_);
    }
    speedParticle->SetActive(false);
    speedTrail->SetActive(false);
    firstObstacleGenerated = false;
    newRotation_ = Vec3{};
    // A wave stopped mid-sweep would stay live for ever and destroy the hazards of later runs.
    if (SonicWave* wave = sonicWave != nullptr ? sonicWave->GetComponent<SonicWave>() : nullptr) {
        wave->ResetThis();
    }

    // Putting the submarine back is not a move through the level.
    const float z = thisObject_->Position().z;
    thisObject_->SetPosition(Vec3{startingPos, kStartHeight, z}, Motion::Teleport);
    SetWorldTilt(newRotation_.z);
    subMaterial->texture = subTextures[0];
    GetScene().Events().Emit("subReset", Object().Tag(), Object().Name());

    if (moveToStart) {
        StartSequence(MoveToPosition(thisObject_, Vec3{xPos, kStartHeight, z}, 1.0f, true), kStartMoveName);
    }
}

void PlayerManager::Pause() {
    paused = true;
    bubbles->Pause();
}

void PlayerManager::Resume() {
    paused = false;
    bubbles->Play();
}

} // namespace dw
