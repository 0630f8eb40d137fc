/*
 * Builds a small but complete level in code and gives tests the means to step it, start a run and
 * look at the result. The constructor creates managers, pools, pieces and edge in the order in
 * which they refer to each other, then hands the pieces to the generator's idle lists. Tests
 * alternate between stepping frames and calling the level's components directly. Events are copied
 * from the scene's buffer, which holds one frame, into a list that lasts as long as the scene, so
 * counts cover the whole test.
 */
#pragma once

#include "backend/headless/headless_backend.h"
#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"
#include "level/level_edge.h"
#include "level/level_generator.h"
#include "level/obstacles.h"
#include "level/power_up.h"
#include "level/power_up_main.h"
#include "level/torpedo.h"
#include "level/torpedo_indicator.h"
#include "level/torpedo_main.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "progress/mission_manager.h"
#include "run/player_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// Keeps every broadcast message its object receives.
class MessageRecorder : public Component {
  public:
    // Owning strings, since the view passed to OnMessage need not outlive the call.
    std::vector<std::string> messages;
    void OnMessage(std::string_view message) override { messages.emplace_back(message); }
    long Count(std::string_view message) const {
        return std::count(messages.begin(), messages.end(), message);
    }
};

/// Counts the trigger contacts its object gets.
class ContactRecorder : public Component {
  public:
    int contacts = 0;
    void OnTriggerEnter(Collider& /*other*/) override { ++contacts; }
};

/// Starts the run's StartToGenerate from inside a frame tick, on its own
/// component, the way the run's manager does at the start of a run.
class RunStarter : public Component {
  public:
    // A one-shot request: StartRun sets it and the next tick clears it.
    bool armed = false;
    // Read when the armed tick runs, so a test can change it at any time before that.
    float waitTime = 1.25f;
    void Tick(float /*dtSec*/) override {
        if (armed) {
            // Cleared before the call, so one arming gives one start.
            armed = false;
            LevelGenerator::Instance()->StartToGenerateOn(*this, waitTime, 0.0f);
        }
    }
};

// Counts of zero and an empty name list are allowed: the loops then create nothing, and the
// recorder of an empty pool stays null.
struct LevelSceneConfig {
    int farPieces = 2;
    int middlePieces = 2;
    int nearPieces = 2;
    int groups = 2;
    /// The pickups of the pool, by name; the first is "Shield".
    std::vector<std::string> pickupNames = {"Shield", "ExtraSpeed", "SonicWave", "Revive"};
    int torpedoCount = 3;
    std::uint64_t seed = 1;
    // Tests that count exact frames replace this with 1/64.
    float dtSec = kFixedDeltaSec;
};

// An owning copy of a game event, which stays valid after the scene's buffer has moved on to
// another frame.
struct RecordedEvent {
    // The frame count at the time of collecting. An event from a call made between frames
    // therefore carries the number of the last frame stepped.
    std::uint64_t frame;
    std::string ev;
    std::string tag;
    std::string name;
    double value;
};

/// The level scroller with its pools (pickups and torpedoes at their rest
/// places right of the screen), a few pieces of each kind parked at their park x, the hangar, the sea floor
/// and a left edge at x -60. The managers it calls out to sit on an inactive object: they are found by their
/// accessors but neither start nor tick.
class LevelScene {
  public:
    static constexpr float kEdgeX = -60.0f;
    // With the edge at -60, the trigger's centre reaches it when the piece's own x is -120.
    static constexpr float kResetOffset = 60.0f; // local x of a piece's "ResetTriggerer"
    // From here to the edge's centre are 150 units, which take 7.5 s at kPickupSpeed.
    static constexpr Vec3 kPickupRest{90.0f, 0.0f, 0.0f};
    static constexpr Vec3 kBodyRest{95.0f, 0.0f, 0.0f};
    static constexpr Vec3 kExplosionRest{100.0f, 0.0f, 0.0f};
    static constexpr float kTorpedoSpeed = 60.0f;
    static constexpr float kPickupSpeed = 20.0f;

    explicit LevelScene(LevelSceneConfig config = {})
        : scene(SceneConfig{config.seed, {}, false}), runner(scene, config.dtSec) {
        SceneObject& holder = scene.CreateObject("Managers");
        // Switched off before any manager is added, so none of them is ever attached to an active
        // object.
        holder.SetActive(false);
        resolution = &holder.AddComponent<ResolutionManager>();
        missions = &holder.AddComponent<MissionManager>();
        missions->activeMissionComplete = {true, true, true};
        gui = &holder.AddComponent<GUIManager>();
        player = &holder.AddComponent<PlayerManager>();
        touchToPlay = &scene.CreateObject("TouchToPlay");
        touchToPlay->SetActive(false);
        // Slot 10 is the only menu element given an object; the others stay as GUIManager
        // constructs them.
        gui->mainMenuElements[10] = touchToPlay;

        SceneObject& levelObject = scene.CreateObject("Level");
        level = &levelObject.AddComponent<LevelGenerator>();
        hangar = &scene.CreateObject("Hangar");
        hangar->SetLocalPosition(Vec3{39.0f, 1.0f, 3.0f}, Motion::Teleport);
        level->hangar = hangar;
        sand = &scene.CreateObject("Sand").AddComponent<Renderer>();
        level->sand = sand;

        SceneObject& torpedoObject = scene.CreateObject("Torpedoes");
        torpedoes = &torpedoObject.AddComponent<TorpedoMain>();
        torpedoes->movementSpeed = kTorpedoSpeed;
        for (int i = 0; i < config.torpedoCount; ++i) {
            torpedoList.push_back(&MakeTorpedo("Torpedo" + std::to_string(i), torpedoObject));
        }
        if (!torpedoList.empty()) {
            // The recorder sits on the first torpedo's root, not on its body, so it sees the
            // messages sent to the parent when the body touches the edge.
            torpedoRecorder = &torpedoList.front()->Object().AddComponent<MessageRecorder>();
        }
        level->torpedoMain = torpedoes;
        SceneObject& pickupObject = scene.CreateObject("PowerUps");
        pickups = &pickupObject.AddComponent<PowerUpMain>();
        pickups->horizontalSpeed = kPickupSpeed;
        for (const std::string& name : config.pickupNames) {
            pickupList.push_back(&MakePickup(name, pickupObject));
        }
        if (!pickupList.empty()) {
            pickupRecorder = &pickupList.front()->Object().AddComponent<MessageRecorder>();
        }
        level->powerUpMain = pickups;

        for (int i = 0; i < config.farPieces; ++i) {
            // The park x and the height of each kind are written out here and not read from the
            // generator's park constants, so the two places have to be kept in step.
            far.push_back(&MakeLayerPiece("Far" + std::to_string(i), "SecondLayer", 100.0f, 20.0f));
        }
        for (int i = 0; i < config.middlePieces; ++i) {
            middle.push_back(&MakeLayerPiece("Middle" + std::to_string(i), "ThirdLayer", 115.0f, 10.0f));
        }
        for (int i = 0; i < config.nearPieces; ++i) {
            near.push_back(&MakeLayerPiece("Near" + std::to_string(i), "FourthLayer", 125.0f, -20.0f));
        }
        for (int i = 0; i < config.groups; ++i) {
            groups.push_back(&MakeGroup("Group" + std::to_string(i)));
        }
        // These are copies of the pointer lists. The generator's lists change as pieces come and
        // go, while far, middle, near and groups keep the full roster in creation order. They are
        // filled before the first frame, since the scene start already takes pieces from them.
        level->secondLayer = far;
        level->thirdLayer = middle;
        level->fourthLayer = near;
        level->obstacles = groups;

        edge = &scene.CreateObject("LevelEdge");
        edge->SetPosition(Vec3{kEdgeX, 0.0f, 0.0f}, Motion::Teleport);
        // The box is tall enough to meet pieces at any height used here, from -20 to 20.
        edge->AddComponent<BoxCollider>(Vec2{2.0f, 200.0f});
        levelEdge = &edge->AddComponent<LevelEdge>();

        starter = &scene.CreateObject("Run").AddComponent<RunStarter>();
    }

    /// One frame; keeps its game events.
    void Step() {
        runner.Step();
        // The buffer now holds the new frame, so reading starts again at its beginning. Events
        // from calls made between frames are lost unless Collect or CountEvents runs before the
        // next step.
        seen_ = 0;
        Collect();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }
    /// Keeps the events emitted since the last look (also by calls made between frames).
    void Collect() {
        const std::vector<GameEvent>& frame = scene.Events().Frame();
        // The cursor moves past what has been copied, so repeated calls within one frame add no
        // duplicates.
        for (; seen_ < frame.size(); ++seen_) {
            const GameEvent& e = frame[seen_];
            events.push_back(RecordedEvent{scene.GetTime().FrameCount(), std::string(e.ev),
                                           std::string(e.tag), std::string(e.name), e.value});
        }
    }
    // Collects first, which is why it is not const and why events of a call just made are
    // included. An empty tag matches events of any tag.
    long CountEvents(std::string_view ev, std::string_view tag = {}) {
        Collect();
        return std::count_if(events.begin(), events.end(), [&](const RecordedEvent& e) {
            return e.ev == ev && (tag.empty() || e.tag == tag);
        });
    }
    /// Starts a run the way the run's manager does; its first step runs in the next frame.
    void StartRun() {
        // The flag alone starts nothing; the frame stepped here lets the starter's tick act on it.
        // Starting a run thus costs the test one frame.
        starter->armed = true;
        Step();
    }

    // Compares pointers without following them. A duplicate entry gives 2, so tests can ask for
    // exactly 1.
    static long CountIn(const std::vector<SceneObject*>& list, const SceneObject* piece) {
        return std::count(list.begin(), list.end(), piece);
    }
    // Counts membership in the active list and not the objects' own flag, because a group stays
    // active while idle.
    long ActiveOfTag(std::string_view tag) const {
        return std::count_if(level->activeElements.begin(), level->activeElements.end(),
                             [&](const SceneObject* e) { return e->Tag() == tag; });
    }

    // Must stay declared before runner: members are built in declaration order, and runner is
    // constructed from the scene.
    Scene scene;
    HeadlessRunner runner;
    ResolutionManager* resolution = nullptr;
    MissionManager* missions = nullptr;
    GUIManager* gui = nullptr;
    PlayerManager* player = nullptr;
    SceneObject* touchToPlay = nullptr;
    LevelGenerator* level = nullptr;
    SceneObject* hangar = nullptr;
    Renderer* sand = nullptr;
    TorpedoMain* torpedoes = nullptr;
    PowerUpMain* pickups = nullptr;
    std::vector<Torpedo*> torpedoList;
    std::vector<PowerUp*> pickupList;
    // Null when the configuration has no torpedoes.
    MessageRecorder* torpedoRecorder = nullptr;
    MessageRecorder* pickupRecorder = nullptr;
    std::vector<SceneObject*> far, middle, near, groups;
    SceneObject* edge = nullptr;
    LevelEdge* levelEdge = nullptr;
    RunStarter* starter = nullptr;
    std::vector<RecordedEvent> events;

  private:
    /// A pickup at its rest place right of the screen, with a collider and a hidden trail.
    PowerUp& MakePickup(const std::string& name, SceneObject& pool) {
        SceneObject& object = scene.CreateObject(name, "PowerUps", &pool);
        // Set in world space after parenting, so the rest place does not depend on where the pool
        // object stands.
        object.SetPosition(kPickupRest, Motion::Teleport);
        object.AddComponent<BoxCollider>(Vec2{2.0f, 2.0f});
        PowerUp& pickup = object.AddComponent<PowerUp>();
        // The pool component has to exist by now, which is why the constructor adds PowerUpMain
        // before it makes any pickup.
        pickup.parent = pickups;
        pickup.trail = &scene.CreateObject("Trail", "Untagged", &object);
        return pickup;
    }

    /// A torpedo root with its body, indicator and explosion at their rest places.
    Torpedo& MakeTorpedo(const std::string& name, SceneObject& pool) {
        SceneObject& root = scene.CreateObject(name, "Untagged", &pool);
        Torpedo& torpedo = root.AddComponent<Torpedo>();
        torpedo.parent = torpedoes;
        // The name and tag together matter at the edge: this pair sends the reset message to the
        // parent, the root that holds the Torpedo component.
        torpedo.torpedo = &scene.CreateObject("Torpedo", "Obstacles", &root);
        torpedo.torpedo->SetPosition(kBodyRest, Motion::Teleport);
        torpedo.torpedo->AddComponent<BoxCollider>(Vec2{3.0f, 1.0f});
        torpedo.indicator = &scene.CreateObject("Indicator", "Untagged", &root);
        torpedo.indicator->SetPosition(Torpedo::kIndicatorRest, Motion::Teleport);
        torpedo.indicator->AddComponent<TorpedoIndicator>();
        SceneObject& explosion = scene.CreateObject("Explosion", "Particle", &root);
        explosion.SetPosition(kExplosionRest, Motion::Teleport);
        torpedo.explosion = &explosion.AddComponent<ParticleEmitter>();
        return torpedo;
    }

    SceneObject& MakeTrigger(const std::string& name, const std::string& tag, SceneObject& parent, float x) {
        SceneObject& trigger = scene.CreateObject(name, tag, &parent);
        // A local position, so the trigger travels with its piece.
        trigger.SetLocalPosition(Vec3{x, 0.0f, 0.0f}, Motion::Teleport);
        trigger.AddComponent<BoxCollider>(Vec2{1.0f, 1.0f});
        return trigger;
    }

    SceneObject& MakeLayerPiece(const std::string& name, const std::string& tag, float parkX, float y) {
        SceneObject& piece = scene.CreateObject(name, tag);
        piece.SetLocalPosition(Vec3{parkX, y, 1.0f}, Motion::Teleport);
        MakeTrigger("SpawnTriggerer", tag, piece, 0.0f);
        MakeTrigger("ResetTriggerer", tag, piece, kResetOffset);
        // Layer pieces start inactive, whereas MakeGroup leaves its root active; the level keeps
        // the same difference while pieces are idle.
        piece.SetActive(false);
        return piece;
    }

    SceneObject& MakeGroup(const std::string& name) {
        SceneObject& group = scene.CreateObject(name, "Obstacles");
        group.SetLocalPosition(Vec3{175.0f, 0.0f, 0.0f}, Motion::Teleport);
        // Added while the group has no children yet. The component's element list is read by tests
        // only after the first frame, and they expect child order, so Coin must be created before
        // Mine.
        group.AddComponent<Obstacles>();
        MakeTrigger("SpawnTriggerer", "Obstacles", group, 0.0f);
        SceneObject& coin = scene.CreateObject("Coin", "Obstacles", &group);
        coin.SetLocalPosition(Vec3{10.0f, 0.0f, 0.0f}, Motion::Teleport);
        coin.AddComponent<Renderer>();
        coin.AddComponent<BoxCollider>(Vec2{1.0f, 1.0f});
        scene.CreateObject("CoinParticle", "Untagged", &coin).AddComponent<ParticleEmitter>();
        SceneObject& mine = scene.CreateObject("Mine", "Obstacles", &group);
        mine.SetLocalPosition(Vec3{20.0f, 5.0f, 0.0f}, Motion::Teleport);
        mine.AddComponent<Renderer>();
        mine.AddComponent<BoxCollider>(Vec2{2.0f, 2.0f});
        // Tests reach this emitter by the names Mine and ExplosionParticle, so both names are part
        // of the fixture's contract.
        scene.CreateObject("ExplosionParticle", "Untagged", &mine).AddComponent<ParticleEmitter>();
        MakeTrigger("ResetTriggerer", "Obstacles", group, kResetOffset);
        return group;
    }

    // How many events of the current frame's buffer are already in events.
    std::size_t seen_ = 0;
};

} // namespace dw
