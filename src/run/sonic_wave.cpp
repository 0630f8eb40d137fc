/*
 * Decides what the sonic wave does to the things it touches, by the single flag canDisable. While
 * it is false, hazards explode; after Disable sets it, mines and lasers vanish without an
 * explosion and a reset trigger sends the wave to rest through ResetThis, which clears the flag
 * for the next launch.
 */
#include "run/sonic_wave.h"

#include "level/torpedo.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <string_view>

namespace dw {

namespace {

bool IsMineOrLaser(std::string_view name) {
    return name == "Mine" || name == "Chain" || name == "MineChain" || name == "Laser" || name == "LaserBeam";
}

} // namespace

void SonicWave::OnTriggerEnter(Collider& other) {
    SceneObject& touched = other.Object();
    const std::string_view name = touched.Name();
    if (IsMineOrLaser(name)) {
        PlayExplosion(touched);
    } else if (name == "Torpedo") {
        // A spent wave lets torpedoes pass.
        Torpedo* torpedo = touched.Parent() != nullptr ? touched.Parent()->GetComponent<Torpedo>() : nullptr;
        if (!canDisable && torpedo != nullptr) {
            GetScene().Events().Emit("waveDestroyed", touched.Tag(), touched.Name(), 1.0);
            torpedo->TargetHit(true);
        }
    } else if (name == "ResetTriggerer" && touched.Tag() == "Obstacles" && canDisable) {
        ResetThis();
    }
}

void SonicWave::PlayExplosion(SceneObject& expParent) {
    if (auto* renderer = expParent.GetComponent<Renderer>()) {
        renderer->visible = false;
    }
    if (auto* collider = expParent.GetComponent<Collider>()) {
        collider->SetEnabled(false);
    }
    // The value tells the two kinds of removal apart: 1 for a hazard exploded by a live wave, 0
    // for one that a spent wave only hides.
    GetScene().Events().Emit("waveDestroyed", expParent.Tag(), expParent.Name(), canDisable ? 0.0 : 1.0);
    if (canDisable) {
        return;
    }
    if (SceneObject* explosion = expParent.Child("ExplosionParticle")) {
        if (auto* emitter = explosion->GetComponent<ParticleEmitter>()) {
            emitter->Play();
        }
    }
}

void SonicWave::Disable() {
    canDisable = true;
}

void SonicWave::ResetThis() {
    SceneObject& wave = Object();
    // A wave already at rest is inactive, so resetting it again reports no second end.
    if (wave.ActiveSelf()) {
        GetScene().Events().Emit("powerUpEnd", wave.Tag(), "SonicWave");
    }
    canDisable = false;
    // Going back to rest is not a sweep through the level.
    wave.SetLocalPosition(kRestPosition, Motion::Teleport);
    wave.SetActive(false);
}

} // namespace dw
