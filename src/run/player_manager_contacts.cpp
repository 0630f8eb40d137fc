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

} // namespace

bool PlayerManager::FirstContactThisFrame(const SceneObject& touched) {
    const std::uint64_t frame = GetScene().GetTime().FrameCount();
    if (frame != contactFrame_) {
        contactFrame_ = frame;
        contactsThisFrame_.clear();
    }
    if (std::find(contactsThisFrame_.begin(), contactsThisFrame_.end(), &touched) !=
        contactsThisFrame_.end()) {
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

bool PlayerManager::HasRevive() const {
    return hasRevive || (SaveManager::GetRevive() > 0 && !shopReviveUsed);
}

} // namespace dw
