#pragma once

#include "level/power_up.h"
#include "level/torpedo.h"
#include "level/torpedo_indicator.h"
#include "run/run_scene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dw {

/// The run's managers and the submarine, with helpers that put level objects
/// against the hull and count what the submarine reported.
struct ContactScene : RunScene {
    /// Where idle torpedo bodies and pickups wait, far right of the screen.
    static constexpr Vec3 kRest{150.0f, -10.0f, 2.0f};

    /// Two torpedoes in the level's pool.
    ContactScene() {
        SceneObject& pool = level->torpedoMain->Object();
        for (int i = 0; i < 2; ++i) {
            SceneObject& root = scene.CreateObject("TorpedoRoot" + std::to_string(i), "Untagged", &pool);
            Torpedo& torpedo = root.AddComponent<Torpedo>();
            torpedo.parent = level->torpedoMain;
            torpedo.torpedo = &scene.CreateObject("Torpedo", "Obstacles", &root);
            torpedo.torpedo->SetPosition(kRest, Motion::Teleport);
            torpedo.torpedo->AddComponent<BoxCollider>(Vec2{3.0f, 1.0f});
            torpedo.indicator = &scene.CreateObject("Indicator", "Untagged", &root);
            torpedo.indicator->AddComponent<TorpedoIndicator>();
            SceneObject& explosion = scene.CreateObject("Explosion", "Particle", &root);
            explosion.SetPosition(kRest, Motion::Teleport);
            torpedo.explosion = &explosion.AddComponent<ParticleEmitter>();
            torpedoes.push_back(&torpedo);
        }
    }

    /// A pickup of the level's pool, idle at its rest place; made before the scene starts.
    PowerUp& Pickup(const std::string& name) {
        SceneObject& object = scene.CreateObject(name, "PowerUps", &level->powerUpMain->Object());
        object.SetPosition(kRest, Motion::Teleport);
        object.AddComponent<BoxCollider>(Vec2{2.0f, 2.0f});
        PowerUp& pickup = object.AddComponent<PowerUp>();
        pickup.parent = level->powerUpMain;
        return pickup;
    }
    /// Puts a pickup in play on the hull; the next frame's contacts meet it.
    void PickupOnHull(PowerUp& pickup) {
        pickup.Object().SetPosition(parts.sub.Position(), Motion::Teleport);
        level->powerUpMain->inactive.clear();
        level->powerUpMain->activated.push_back(&pickup);
        pickup.Setup(0.0f, 0.0f, 0.0f);
    }
    /// Sends an idle torpedo's body flying left at `speed` units/s from `at`.
    Torpedo& FlyTorpedo(Vec2 at, float speed) {
        Torpedo& torpedo = *level->torpedoMain->inactive.front();
        level->torpedoMain->inactive.erase(level->torpedoMain->inactive.begin());
        level->torpedoMain->activated.push_back(&torpedo);
        torpedo.torpedo->SetPosition(Vec3{at.x, at.y, 2.0f}, Motion::Teleport);
        torpedo.torpedo->SetActive(true);
        torpedo.speed = speed;
        torpedo.canMove = true;
        return torpedo;
    }
    /// The torpedo has exploded and is idle in its pool again.
    bool ExplodedAndIdle(const Torpedo& torpedo) const {
        const std::vector<Torpedo*>& idle = level->torpedoMain->inactive;
        return torpedo.explosion->PlayCount() > 0 && !torpedo.canMove && !torpedo.torpedo->ActiveSelf() &&
               std::find(idle.begin(), idle.end(), &torpedo) != idle.end();
    }

    /// Mission slots that count mines, lasers and torpedoes (in that order).
    void CountHazardMissions() {
        missions->missions = {Counter(MissionType::Mine), Counter(MissionType::Laser),
                              Counter(MissionType::Torpedo)};
    }
    /// Mission slots that count Extra Speed, Shield and Sonic Wave pickups.
    void CountPickupMissions() {
        missions->missions = {Counter(MissionType::ExtraSpeed), Counter(MissionType::Shield),
                              Counter(MissionType::SonicWave)};
    }
    /// Mission slots that count every pickup, then Revive pickups, then mines.
    void CountAnyPickupMissions() {
        missions->missions = {Counter(MissionType::PowerUps), Counter(MissionType::Revive),
                              Counter(MissionType::Mine)};
    }
    /// Progress of mission slot `i`.
    std::int32_t Counted(std::size_t i) const {
        return missions->missions[static_cast<std::size_t>(missions->activeMissionIDs[i])].storedValue;
    }

    /// Scene start, then a run whose start move has ended: the controls are on.
    void StartRun() {
        runner.RunFrames(2);
        levelManager.StartLevel();
        runner.RunUntil([this] { return player.subEnabled; }, 120);
    }
    /// Holds the submarine at rest at height `y` for one frame, then gives the
    /// controls back; the next frame's contacts meet it at rest there.
    void RestAt(float y) {
        player.DisableControls();
        parts.sub.SetPosition(Vec3{player.xPos, y, 2.0f}, Motion::Teleport);
        runner.Step();
        player.EnableControls();
    }

    /// Wrecks the submarine at rest at height 0 and runs until the wreck has
    /// settled; returns false when it never settles.
    bool CrashAndSettle() {
        RestAt(0.0f);
        OnHull("Mine");
        return SecondsUntil("settle", 600) >= 0.0;
    }

    /// A level element with a renderer, a 2 x 2 collider and the emitter child
    /// a coin ("CoinParticle") or a hazard ("ExplosionParticle") has, at `at`.
    SceneObject& Element(const std::string& name, Vec2 at, const std::string& tag = "Obstacles") {
        SceneObject& element = scene.CreateObject(name, tag);
        element.AddComponent<Renderer>();
        element.AddComponent<BoxCollider>(Vec2{2.0f, 2.0f});
        const char* particle = name == "Coin" ? "CoinParticle" : "ExplosionParticle";
        scene.CreateObject(particle, "Untagged", &element).AddComponent<ParticleEmitter>();
        element.SetPosition(Vec3{at.x, at.y, 2.0f}, Motion::Teleport);
        return element;
    }
    /// An element on the submarine's hull.
    SceneObject& OnHull(const std::string& name, const std::string& tag = "Obstacles") {
        const Vec3 sub = parts.sub.Position();
        return Element(name, Vec2{sub.x, sub.y}, tag);
    }
    static bool Hidden(const SceneObject& element) {
        return !element.GetComponent<Renderer>()->visible && !element.GetComponent<Collider>()->IsEnabled();
    }
    /// The element's explosion has been played.
    static bool Exploding(const SceneObject& element) {
        return element.Child("ExplosionParticle")->GetComponent<ParticleEmitter>()->PlayCount() > 0;
    }

    /// Runs up to `maxFrames` frames until an event `ev` is emitted; returns
    /// the seconds of game time that took, or -1 when it never came.
    double SecondsUntil(std::string_view ev, int maxFrames) {
        const double start = scene.GetTime().Clock();
        for (int f = 0; f < maxFrames; ++f) {
            runner.Step();
            if (HasEvent(scene, ev)) {
                return scene.GetTime().Clock() - start;
            }
        }
        return -1.0;
    }
    /// True when an event `ev` named `name` was emitted in the current frame.
    bool Emitted(std::string_view ev, std::string_view name) {
        for (const GameEvent& e : scene.Events().Frame()) {
            if (e.ev == ev && e.name == name) {
                return true;
            }
        }
        return false;
    }
    /// Counts the events `ev` over `frames` frames.
    int Count(int frames, std::string_view ev) {
        int count = 0;
        for (int f = 0; f < frames; ++f) {
            runner.Step();
            for (const GameEvent& e : scene.Events().Frame()) {
                count += e.ev == ev ? 1 : 0;
            }
        }
        return count;
    }

    std::vector<Torpedo*> torpedoes;

  private:
    static MissionTemplate Counter(MissionType type) {
        MissionTemplate mission;
        mission.missionType = type;
        mission.goalType = GoalType::InMultipleRun;
        mission.description = "Count";
        mission.valueA = 1000;
        return mission;
    }
};

} // namespace dw
