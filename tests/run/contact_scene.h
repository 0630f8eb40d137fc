#pragma once

#include "run/run_scene.h"

#include <string>
#include <vector>

namespace dw {

/// The run's managers and the submarine, with helpers that put level objects
/// against the hull and count what the submarine reported.
struct ContactScene : RunScene {
    /// Mission slots that count mines, lasers and torpedoes (in that order).
    void CountHazardMissions() {
        missions->missions = {Counter(MissionType::Mine), Counter(MissionType::Laser), Counter(MissionType::Torpedo)};
    }
    /// Mission slots that count Extra Speed, Shield and Sonic Wave pickups.
    void CountPickupMissions() {
        missions->missions = {Counter(MissionType::ExtraSpeed), Counter(MissionType::Shield),
                              Counter(MissionType::SonicWave)};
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
