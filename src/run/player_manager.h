#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/sequence.h"
#include "platform/singleton.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

class Animator;
class CircleCollider;
class Collider;
class ParticleEmitter;
class Renderer;
class SceneObject;

/// The player's submarine: it holds a fixed x while the level scrolls past and
/// the player steers only its height. Holding a press climbs, releasing dives;
/// the vertical speed integrates a constant acceleration, eased to a stop in
/// the edge zones at the top and bottom of the play area, and the hull tilts
/// with the speed.
///
/// Its trigger contacts collect coins and pickups and meet hazards: an
/// unprotected hazard wrecks the submarine, which sinks to the sea floor
/// (`maxDepth` - 5) and hands over to the level's slow-down. The power-up
/// effects (Extra Speed, the shield, the sonic wave) run as sequences on this
/// component, so ResetStatus stops them.
class PlayerManager : public Component, public ManagerSingleton<PlayerManager> {
  public:
    /// Height at which a run starts and cruises.
    static constexpr float kStartHeight = 9.0f;
    /// Name of the move from the starting x to the cruising x that every run begins with.
    static constexpr const char* kStartMoveName = "MoveToStart";
    /// Level speed factor held during Extra Speed.
    static constexpr float kExtraSpeedFactor = 3.0f;
    /// Unpaused seconds an Extra Speed lasts.
    static constexpr float kExtraSpeedTime = 3.0f;
    /// The shield's collapsed local scale.
    static constexpr Vec3 kShieldCollapsed{0.01f, 1.0f, 0.01f};

    // Scene references, set by the scene builder.
    std::vector<std::string> subTextures; // hull art: [0] intact, [1] wrecked
    Renderer* subMaterial = nullptr;      // the hull renderer
    SceneObject* shield = nullptr;        // object "Shield"
    CircleCollider* shieldCollider = nullptr;
    SceneObject* speedParticle = nullptr;
    SceneObject* speedTrail = nullptr;
    SceneObject* sonicWave = nullptr;

    float minDepth = 26.0f;         // top limit of the play area (largest y)
    float maxDepth = -26.0f;        // bottom limit of the play area (smallest y)
    float maxRotation = 25.0f;      // tilt in degrees at a speed of maxVerticalSpeed
    float maxVerticalSpeed = 45.0f; // acceleration (units/s^2) and the speed at an edge zone's inner border
    float depthEdge = 10.0f;        // height of the edge zones

    ParticleEmitter* smoke = nullptr;
    ParticleEmitter* bubbles = nullptr;
    ParticleEmitter* reviveParticle = nullptr;

    float xPos = -30.0f;        // cruising x (screen fitting may write it)
    float startingPos = -37.0f; // x at which a run starts (screen fitting may write it)

    bool subEnabled = false; // controls on: the frame motion runs
    bool canSink = true;     // a hazard can wreck the submarine
    bool sinking = false;    // the wreck is going down
    bool crashed = false;    // the run is in its crash phase
    bool firstObstacleGenerated = false;
    bool hasRevive = false; // a revive was picked up in this run and not used
    bool inRevive = false;  // a revive is in progress
    bool shieldActive = false;
    bool inExtraSpeed = false;
    bool paused = false; // the submarine's timed sequences count no time
    bool shopReviveUsed = false;
    bool powerUpUsed = false;

    Animator* characterAnims = nullptr; // pilot animations, states "shield" and "player"

    void SceneStart() override;
    void Tick(float dtSec) override;
    /// Coins, hazards, the first-group trigger and pickups; other tags are ignored.
    /// Reached once per other object and frame, also when the contact comes
    /// through the shield's collider as well as the hull's.
    void OnTriggerEnter(Collider& other) override;
    /// Knows "SinkEffects" and "LaunchSonicWave" (no argument).
    Sequence MakeNamedSequence(std::string_view name, float argument) override;

    /// A press that hit no button: climb, unless at or above the top limit or with the controls off.
    void MoveUp();
    /// A release with no button remembered: dive, unless at or below the bottom limit or with the controls
    /// off.
    void MoveDown();
    void EnableControls();
    void DisableControls();
    /// Sets the starting x and the cruising x.
    void SetPositions(float starting, float main);

    /// Moves `obj` in a straight line to `endPos` in `time` seconds, standing
    /// still while `paused`. With `enableSub` the bubbles play and the controls
    /// come on one frame after the move arrives; such a move also ends early,
    /// where it is, as soon as the controls are on, so the frame motion never
    /// builds up speed while the move still holds the submarine in place.
    Sequence MoveToPosition(SceneObject* obj, Vec3 endPos, float time, bool enableSub);
    /// Puts the submarine back at its starting x for a new run; with
    /// `moveToStart` it then moves to its cruising x and the controls come on.
    /// Ends the power-up effects without their endings, clears the crash
    /// (sinking too), gives the shield's collider its scene-start state and
    /// puts the sonic wave back to rest.
    void ResetStatus(bool moveToStart);
    /// Freezes the submarine's timed sequences and pauses the bubbles.
    void Pause();
    void Resume();

    /// True while the run is in its crash phase (sinking, settled, reviving).
    bool Crashed() const { return crashed; }
    /// A revive can be taken: one picked up in this run, or a stored one while
    /// none of the stock has been used in this run.
    bool HasRevive() const;
    /// A power-up effect (or a revive) has started in this run.
    bool PowerUpUsed() const { return powerUpUsed; }

    /// The level rushes past at speed factor 3 for 3 s of unpaused time while
    /// hazards cannot wreck the submarine; refused while it runs, while sinking
    /// and with the controls off. True when it took hold.
    bool ExtraSpeed();
    /// The shield protects the submarine until a hazard breaks it; refused
    /// while it is up, while sinking and with the controls off. True when it took hold.
    bool RaiseShield();
    /// The revive after a crash, run by LevelManager on its own component:
    /// spends a revive (a picked-up one first), repairs the hull, sends a sonic
    /// wave, lifts the submarine back to its cruising height and lets the level
    /// and the controls go on 1.6 s after it starts. A second one while a revive
    /// runs changes nothing.
    Sequence Revive();

    /// Vertical speed in units/s, positive up.
    float Speed() const { return speed_; }
    bool MovingUpward() const { return movingUpward_; }
    /// True while the move from the starting x to the cruising x runs.
    bool InStartMove() const;

  private:
    void ObstacleContact(SceneObject& touched);
    void PowerUpContact(SceneObject& touched);
    /// True for the first contact with `touched` in this frame.
    bool FirstContactThisFrame(const SceneObject& touched);
    /// Reports a touched hazard or pickup to the missions.
    void UpdateMission(std::string_view name);
    /// A touched hazard goes out of play: it explodes and is hidden, or the torpedo explodes.
    void PlayExplosion(SceneObject& expParent);
    void WreckSub();
    /// One frame of the wreck going down; it settles at `maxDepth` - 5.
    void Sink(float dtSec);
    Sequence SinkEffects();
    void ReviveCollected();
    Sequence ExtraSpeedEffect(float time);
    Sequence DisableShield();
    /// Scales `obj` to `scale` in `time` s of unpaused time, then deactivates it
    /// when `deactivate`; for the shield it then enables its collider again. A
    /// shield raised meanwhile ends the shrink where it is and stays up.
    Sequence ScaleObject(SceneObject* obj, Vec3 scale, float time, bool deactivate);
    Sequence LaunchSonicWave();

    void CalculateDistances();
    void CalculateMovement(float dtSec);
    void MoveAndRotate(float dtSec);
    void ApplyTopZoneBound(float y);
    void ApplyBottomZoneBound(float y);
    void SetWorldTilt(float degrees);

    float speed_ = 0.0f;
    float newSpeed_ = 0.0f; // the last edge-zone limit computed
    float rotationDiv_ = 0.0f;
    Vec3 newRotation_{};
    float distanceToMax_ = 0.0f; // height above the bottom limit
    float distanceToMin_ = 0.0f; // distance below the top limit
    bool movingUpward_ = false;
    SceneObject* thisObject_ = nullptr;
    /// The shield collider's enabled flag at scene start, restored for every new run.
    bool shieldColliderAtStart_ = false;
    /// Counts the shields raised, so that the break of an earlier shield leaves a later one alone.
    std::uint32_t shieldRaises_ = 0;
    /// Objects already handled in `contactFrame_`: the hull and the shield touching the
    /// same object in one frame make one contact.
    static constexpr std::size_t kContactsPerFrame = 16;
    std::vector<const SceneObject*> contactsThisFrame_;
    std::uint64_t contactFrame_ = 0;
};

} // namespace dw
