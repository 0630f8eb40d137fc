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

namespace {

/// Hazards of obstacle groups (a torpedo body is one too).
bool IsHazard(std::string_view name) {
    return name == "Mine" || name == "Chain" || name == "MineChain" || name == "Torpedo" || name == "Laser" ||
           name == "LaserBeam";
}

void PlayChildEmitter(SceneObject& parent, std::string_view childName) {
    if (SceneObject* child = parent.Child(childName)) {
        if (auto* emitter = child->GetComponent<ParticleEmitter>()) {
            emitter->Play();
        }
    }
}

/// Hides a touched element and switches its collider off; it stays active until its group is re-armed.
void TakeOutOfPlay(SceneObject& element) {
    if (auto* renderer = element.GetComponent<Renderer>()) {
        renderer->visible = false;
    }
    if (auto* collider = element.GetComponent<Collider>()) {
        collider->SetEnabled(false);
    }
}

/// The `Torpedo` of a torpedo body: the component on the body's parent.
Torpedo* TorpedoOf(const SceneObject& body) {
    return body.Parent() != nullptr ? body.Parent()->GetComponent<Torpedo>() : nullptr;
}

constexpr std::size_t kContactsPerFrame = 16;

} // namespace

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

bool PlayerManager::FirstContactThisFrame(const SceneObject& touched) {
    const std::uint64_t frame = GetScene().GetTime().FrameCount();
    if (frame != contactFrame_) {
        contactFrame_ = frame;
        contactsThisFrame_.clear();
    }
    if (std::find(contactsThisFrame_.begin(), contactsThisFrame_.end(), &touched) != contactsThisFrame_.end()) {
        return false;
    }
    contactsThisFrame_.push_back(&touched);
    return true;
}

void PlayerManager::OnTriggerEnter(Collider& other) {
    SceneObject& touched = other.Object();
    if (!FirstContactThisFrame(touched)) {
        return;
    }
    if (touched.Tag() == "Obstacles") {
        ObstacleContact(touched);
    } else if (touched.Tag() == "PowerUps") {
        PowerUpContact(touched);
    }
}

void PlayerManager::ObstacleContact(SceneObject& touched) {
    const std::string_view name = touched.Name();
    if (name == "Coin") {
        // Coins count in every state of the submarine, while it sinks too.
        TakeOutOfPlay(touched);
        PlayChildEmitter(touched, "CoinParticle");
        LevelManager::Instance()->CoinGathered();
        return;
    }
    if (IsHazard(name)) {
        UpdateMission(name);
        GetScene().Events().Emit("hazard", touched.Tag(), touched.Name());
        // A wreck (sinking, settled or being revived) is not wrecked again: a
        // second crash would start a second slow-down of the level.
        if (!sinking && canSink && !shieldActive && !crashed) {
            sinking = true;
            subEnabled = false;
            // A crash during the start move must not hand the controls back to the wreck.
            StopSequence(kStartMoveName);
            WreckSub();
        } else if (shieldActive && !inExtraSpeed) {
            GetScene().Events().Emit("shieldHit", touched.Tag(), touched.Name());
            StartSequence(DisableShield(), "DisableShield");
        }
        PlayExplosion(touched);
        return;
    }
    if (name == "ObstacleGenTriggerer" && !firstObstacleGenerated) {
        firstObstacleGenerated = true;
        GetLog().Info("Obstacle generated.");
        LevelGenerator::Instance()->GenerateObstacles();
    }
}

void PlayerManager::PowerUpContact(SceneObject& touched) {
    const std::string_view name = touched.Name();
    UpdateMission(name);
    GetScene().Events().Emit("pickupCollected", touched.Tag(), touched.Name());
    if (name == "ExtraSpeed") {
        ExtraSpeed();
    } else if (name == "Shield") {
        RaiseShield();
    } else if (name == "Revive") {
        if (subEnabled) {
            ReviveCollected();
        }
    } else if (name == "SonicWave") {
        if (subEnabled) {
            StartSequence("LaunchSonicWave");
        }
    }
    // The pickup leaves play after every contact, also when its effect was refused.
    if (auto* pickup = touched.GetComponent<PowerUp>()) {
        pickup->ResetThis();
    }
}

void PlayerManager::UpdateMission(std::string_view name) {
    MissionManager& missions = *MissionManager::Instance();
    if (name == "Mine" || name == "MineChain" || name == "Chain") {
        missions.ObstacleEvent("Mine");
    } else if (name == "Torpedo") {
        missions.ObstacleEvent("Torpedo");
    } else if (name == "Laser" || name == "LaserBeam") {
        missions.ObstacleEvent("Laser");
    } else if (name == "ExtraSpeed") {
        missions.PowerUpEvent("Extra Speed");
    } else if (name == "Shield") {
        missions.PowerUpEvent("Shield");
    } else if (name == "SonicWave") {
        missions.PowerUpEvent("Sonic Wave");
    } else if (name == "Revive") {
        missions.PowerUpEvent("Revive");
    }
}

void PlayerManager::PlayExplosion(SceneObject& expParent) {
    if (expParent.Name() == "Torpedo") {
        // The torpedo explodes where it is and goes back to its pool.
        if (Torpedo* torpedo = TorpedoOf(expParent)) {
            torpedo->TargetHit(true);
        }
        return;
    }
    PlayChildEmitter(expParent, "ExplosionParticle");
    TakeOutOfPlay(expParent);
}

void PlayerManager::WreckSub() {
    crashed = true;
    subMaterial->texture = subTextures[1];
    bubbles->Stop();
    bubbles->Clear();
    GetScene().Events().Emit("crash", Object().Tag(), Object().Name(), thisObject_->Position().y);
}

void PlayerManager::Sink(float dtSec) {
    crashed = true;
    const float y = thisObject_->Position().y;
    const float floor = maxDepth - 5.0f;
    const float h = y - floor;
    // distanceToMin_ keeps its value from the last frame with the controls on:
    // a climb under way inside the top zone at the crash is braked.
    if (distanceToMin_ < depthEdge) {
        ApplyTopZoneBound(y);
    }
    if (h > 0.1f) {
        speed_ += dtSec * maxVerticalSpeed * -0.6f;
        if (h < 4.0f) {
            // Near the floor the descent is held to 0.25 a per unit of height left.
            const float limit = maxVerticalSpeed * (floor - y) * 0.25f;
            newSpeed_ = limit;
            if (limit > speed_) {
                speed_ = limit;
            }
        }
        MoveAndRotate(dtSec);
        if (h < 2.5f) {
            smoke->SetEmission(true);
        }
        return;
    }
    sinking = false;
    GetScene().Events().Emit("settle", Object().Tag(), Object().Name(), y);
    StartSequence("SinkEffects");
}

Sequence PlayerManager::SinkEffects() {
    co_await WaitSeconds{0.5};
    LevelGenerator::Instance()->StartSequence("StopScrolling", 2.5f);
    co_await WaitSeconds{2.75};
    smoke->SetEmission(false);
}

void PlayerManager::ReviveCollected() {
    hasRevive = true;
    GUIManager::Instance()->RevivePicked();
    LevelGenerator::Instance()->powerUpMain->canGenerateRevive = false;
}

Sequence PlayerManager::Revive() {
    if (inRevive) {
        co_await WaitFrame{};
        co_return;
    }
    inRevive = true;
    powerUpUsed = true;
    GetScene().Events().Emit("revive", Object().Tag(), Object().Name(), hasRevive ? 0.0 : 1.0);
    // The picked-up revive is spent before a stored one.
    if (hasRevive) {
        hasRevive = false;
        GUIManager::Instance()->DisableReviveGUI(0);
    } else {
        shopReviveUsed = true;
        SaveManager::ModifyReviveBy(-1);
        GUIManager::Instance()->DisableReviveGUI(1);
    }
    speed_ = 0.0f;
    reviveParticle->Play();
    subMaterial->texture = subTextures[0];
    newRotation_ = Vec3{};
    SetWorldTilt(newRotation_.z);
    StartSequence("LaunchSonicWave");

    co_await WaitSeconds{0.4};
    const float z = thisObject_->Position().z;
    StartSequence(MoveToPosition(thisObject_, Vec3{xPos, kStartHeight, z}, 1.0f, false), "ReviveLift");

    co_await WaitSeconds{1.2};
    LevelGenerator::Instance()->ContinueScrolling();
    bubbles->Play();
    crashed = false;
    canSink = true;
    subEnabled = true;
    movingUpward_ = false;
    inRevive = false;
    GetScene().Events().Emit("reviveDone", Object().Tag(), Object().Name());
    co_await WaitFrame{};
}

void PlayerManager::ExtraSpeed() {
    if (inExtraSpeed || sinking || !subEnabled) {
        return;
    }
    powerUpUsed = true;
    inExtraSpeed = true;
    canSink = false;
    speedParticle->SetActive(true);
    speedTrail->SetActive(true);
    GetScene().Events().Emit("powerUpBegin", Object().Tag(), "ExtraSpeed");
    LevelGenerator::Instance()->ExtraSpeedEffect();
    StartSequence(ExtraSpeedEffect(kExtraSpeedTime), "ExtraSpeedEffect");
}

Sequence PlayerManager::ExtraSpeedEffect(float time) {
    LevelGenerator& level = *LevelGenerator::Instance();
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

void PlayerManager::RaiseShield() {
    if (shieldActive || sinking || !subEnabled) {
        return;
    }
    powerUpUsed = true;
    shieldActive = true;
    ++shieldRaises_;
    GetScene().Events().Emit("powerUpBegin", Object().Tag(), "Shield");
    if (characterAnims != nullptr) {
        characterAnims->Play("shield");
    }
}

Sequence PlayerManager::DisableShield() {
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
    StartSequence(MoveToPosition(sonicWave, Vec3{e + 15.0f, 0.0f, -5.0f}, 1.25f, false), "SonicWaveMove");
    co_await PauseAwareWait(2.0, &paused);
    if (auto* wave = sonicWave->GetComponent<SonicWave>()) {
        wave->Disable();
    }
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
    if (distanceToMin_ > 0.0f && subEnabled) {
        movingUpward_ = true;
        GetScene().Events().Emit("climb", Object().Tag(), Object().Name());
    }
}

void PlayerManager::MoveDown() {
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

bool PlayerManager::HasRevive() const {
    return hasRevive || (SaveManager::GetRevive() > 0 && !shopReviveUsed);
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
