#pragma once

#include "backend/headless/headless_backend.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/player_manager.h"

#include <string_view>

namespace dw {

/// The submarine with the references its reset needs, added to a scene.
struct Submarine {
    explicit Submarine(Scene& scene)
        : sub(scene.CreateObject("Submarine", "Player")), player(sub.AddComponent<PlayerManager>()),
          hull(sub.AddComponent<Renderer>()),
          bubbles(scene.CreateObject("Bubbles", "Untagged", &sub).AddComponent<ParticleEmitter>()) {
        SceneObject& shield = scene.CreateObject("Shield", "Untagged", &sub);
        player.shield = &shield;
        player.shieldCollider = &shield.AddComponent<CircleCollider>(3.0f);
        player.speedParticle = &scene.CreateObject("SpeedParticle", "Untagged", &sub);
        player.speedTrail = &scene.CreateObject("SpeedTrail", "Untagged", &sub);
        player.subTextures = {"submarine", "submarine_wrecked"};
        player.subMaterial = &hull;
        player.bubbles = &bubbles;
        sub.SetPosition(Vec3{-37.0f, 9.0f, 2.0f}, Motion::Teleport);
    }

    SceneObject& sub;
    PlayerManager& player;
    Renderer& hull;
    ParticleEmitter& bubbles;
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
