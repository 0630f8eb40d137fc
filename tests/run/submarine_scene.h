#pragma once

#include "backend/headless/headless_backend.h"
#include "content/submarine.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/player_manager.h"
#include "run/sonic_wave.h"

#include <string_view>

namespace dw {

/// The game's submarine (hull box, shield circle passing its contacts on,
/// effect emitters, speed trail, sonic wave at rest) with the pilot animations
/// the interface gives it, added to a scene.
struct Submarine {
    explicit Submarine(Scene& scene)
        : sub(scene.CreateObject("Submarine", "Player")), player(Build(scene, sub)),
          hull(*player.subMaterial), hullCollider(*sub.GetComponent<BoxCollider>()), bubbles(*player.bubbles),
          smoke(*player.smoke), reviveParticle(*player.reviveParticle), waveObject(*player.sonicWave),
          wave(*waveObject.GetComponent<SonicWave>()),
          pilot(scene.CreateObject("Pilot", "Untagged", &sub).AddComponent<Animator>()) {
        pilot.AddState({"player", 1.0f, true, {}});
        pilot.AddState({"shield", 1.0f, true, {}});
        player.characterAnims = &pilot;
        sub.SetPosition(Vec3{-37.0f, 9.0f, 2.0f}, Motion::Teleport);
    }

    /// Shows the shield at full size with its collider on, as the pilot's "shield" state does in the game.
    void ShowShield() {
        player.shield->SetActive(true);
        player.shield->SetLocalScale(Vec3{1.0f, 1.0f, 1.0f});
        player.shieldCollider->SetEnabled(true);
    }

    SceneObject& sub;
    PlayerManager& player;
    Renderer& hull;
    BoxCollider& hullCollider;
    ParticleEmitter& bubbles;
    ParticleEmitter& smoke;
    ParticleEmitter& reviveParticle;
    SceneObject& waveObject;
    SonicWave& wave;
    Animator& pilot;

  private:
    static PlayerManager& Build(Scene& scene, SceneObject& sub) {
        PlayerManager& player = sub.AddComponent<PlayerManager>();
        BuildSubmarine(scene, player);
        return player;
    }
};

/// True when an event `ev` was emitted in the current frame (or since it ended).
inline bool HasEvent(Scene& scene, std::string_view ev) {
    for (const GameEvent& e : scene.Events().Frame()) {
        if (e.ev == ev) {
            return true;
        }
    }
    return false;
}

/// A scene holding just the submarine; nothing has run yet.
struct SubmarineScene {
    explicit SubmarineScene(SceneConfig config = {})
        : scene(std::move(config)), runner(scene), parts(scene), sub(parts.sub), player(parts.player),
          hull(&parts.hull), bubbles(&parts.bubbles) {}

    /// Puts the submarine at height `y` with the controls on and runs one
    /// frame, so that its distances to the limits are those of `y`.
    void CruiseAt(float y) {
        sub.SetPosition(Vec3{-30.0f, y, 2.0f}, Motion::Teleport);
        player.EnableControls();
        runner.Step();
    }

    bool HasEvent(std::string_view ev) { return dw::HasEvent(scene, ev); }

    Scene scene;
    HeadlessRunner runner;
    Submarine parts;
    SceneObject& sub;
    PlayerManager& player;
    Renderer* hull;
    ParticleEmitter* bubbles;
};

} // namespace dw
