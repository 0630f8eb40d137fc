/*
 * Times and finishes the submarine's power-ups. ExtraSpeed and RaiseShield check and set the
 * flags; ExtraSpeed then starts ExtraSpeedEffect, while a hazard on a raised shield starts
 * DisableShield, which hands the shrink to ScaleObject. The waits count time only while paused is
 * false. The flags shieldActive, inExtraSpeed and canSink carry the result to the contact code,
 * where they decide whether a hazard wrecks the hull, breaks the shield or does neither.
 */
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
#include "run/player_manager.h"
#include "run/sonic_wave.h"

#include <algorithm>

namespace dw {

bool PlayerManager::ExtraSpeed() {
    if (inExtraSpeed || sinking || !subEnabled) {
        return false;
    }
    powerUpUsed = true;
    inExtraSpeed = true;
    // With canSink off a hazard leaves the hull whole, and inExtraSpeed keeps the same hit from
    // breaking a raised shield.
    canSink = false;
    speedParticle->SetActive(true);
    speedTrail->SetActive(true);
    GetScene().Events().Emit("powerUpBegin", Object().Tag(), "ExtraSpeed");
    LevelGenerator::Instance()->ExtraSpeedEffect();
    StartSequence(ExtraSpeedEffect(kExtraSpeedTime), "ExtraSpeedEffect");
    return true;
}

Sequence PlayerManager::ExtraSpeedEffect(float time) {
    LevelGenerator& level = *LevelGenerator::Instance();
    // Read before it is overwritten, so the level gets back the speed it had. A sequence stopped
    // during the wait skips the lines after it, so whoever stops it must restore these values.
    const float saved = level.scrollSpeed;
    level.scrollSpeed = kExtraSpeedFactor;
    co_await PauseAwareWait(time, &paused);
    level.scrollSpeed = saved;
    inExtraSpeed = false;
    canSink = true;
    speedParticle->SetActive(false);
    speedTrail->SetActive(false);
    GetScene().Events().Emit("powerUpEnd", Object().Tag(), "ExtraSpeed");
    level.ExtraSpeedOver();
}

bool PlayerManager::RaiseShield() {
    if (shieldActive || sinking || !subEnabled) {
        return false;
    }
    powerUpUsed = true;
    shieldActive = true;
    ++shieldRaises_;
    GetScene().Events().Emit("powerUpBegin", Object().Tag(), "Shield");
    if (characterAnims != nullptr) {
        characterAnims->Play("shield");
    }
    return true;
}

Sequence PlayerManager::DisableShield() {
    // shieldActive stays true through the 0.4 s wait, so a further hazard cannot wreck the hull
    // while the shield shrinks for 0.35 s.
    const std::uint32_t raise = shieldRaises_;
    StartSequence(ScaleObject(shield, kShieldCollapsed, 0.35f, true), "ScaleObject");
    shieldCollider->SetEnabled(false);
    co_await PauseAwareWait(0.4, &paused);
    if (raise != shieldRaises_) {
        co_return; // a shield raised since this break is not this break's to end
    }
    if (shieldActive) {
        GetScene().Events().Emit("powerUpEnd", Object().Tag(), "Shield");
    }
    shieldActive = false;
    if (characterAnims != nullptr) {
        characterAnims->Play("player");
    }
}

Sequence PlayerManager::ScaleObject(SceneObject* obj, Vec3 scale, float time, bool deactivate) {
    const bool isShield = obj->Name() == "Shield";
    const std::uint32_t raise = shieldRaises_;
    obj->SetActive(true);
    const Vec3 startScale = obj->LocalScale();
    float t = 0.0f;
    const float rate = 1.0f / time;
    bool raisedMeanwhile = false;
    do {
        if (isShield && raise != shieldRaises_) {
            raisedMeanwhile = true; // the new shield stays as its raise shows it
            break;
        }
        if (!paused) {
            // Progress is a fraction of the whole time: with time 0.35, a frame of 0.035 s adds
            // 0.1.
            t += GetScene().GetTime().DeltaTime() * rate;
            obj->SetLocalScale(Lerp(startScale, scale, t));
        }
        co_await WaitEndOfFrame{};
    } while (t < 1.0f);
    if (deactivate && !raisedMeanwhile) {
        obj->SetActive(false);
    }
    if (isShield) {
        shieldCollider->SetEnabled(true);
    }
}

Sequence PlayerManager::LaunchSonicWave() {
    sonicWave->SetActive(true);
    powerUpUsed = true;
    GetScene().Events().Emit("waveLaunched", sonicWave->Tag(), sonicWave->Name());
    GetScene().Events().Emit("powerUpBegin", Object().Tag(), "SonicWave");
    const float e = ResolutionManager::Instance()->cameraHorizontalExtent;
    // The wave arrives after 1.25 s, 15 units beyond the extent (an extent of 40 gives x = 55),
    // and is marked spent about 0.75 s later.
    StartSequence(MoveToPosition(sonicWave, Vec3{e + 15.0f, 0.0f, -5.0f}, 1.25f, false), "SonicWaveMove");
    co_await PauseAwareWait(2.0, &paused);
    if (auto* wave = sonicWave->GetComponent<SonicWave>()) {
        wave->Disable();
    }
}
} // namespace dw
