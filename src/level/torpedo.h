#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/sequence.h"

#include <string_view>

namespace dw {

class ParticleEmitter;
class SceneObject;
class TorpedoMain;

/// One torpedo of the pool, on the root of a small hierarchy: the body
/// (named "Torpedo", tag "Obstacles", with a collider), the indicator (with a
/// TorpedoIndicator) and the explosion emitter (its object tagged "Particle").
/// A launch shows the indicator at the right edge for 3 s of unpaused time;
/// then the body crosses from its rest x at the speed fixed at that moment.
class Torpedo : public Component {
  public:
    /// World position at which an idle indicator waits.
    static constexpr Vec3 kIndicatorRest{41.0f, 0.0f, -4.9f};
    /// Indicator x used while the screen's right edge is not known yet.
    static constexpr float kDefaultIndicatorX = 41.0f;
    /// How far left of the hit point the explosion is placed.
    static constexpr float kExplosionShift = 6.0f;

    /// The pool that owns the torpedo.
    TorpedoMain* parent = nullptr;
    /// The warning indicator, with a TorpedoIndicator component.
    SceneObject* indicator = nullptr;
    /// The torpedo body.
    SceneObject* torpedo = nullptr;
    /// The explosion.
    ParticleEmitter* explosion = nullptr;
    /// The body is in flight.
    bool canMove = false;
    /// Flight and the torpedo's pause-aware waits are halted.
    bool paused = false;
    /// Launch speed before the speed multiplier.
    float originalSpeed = 0.0f;
    /// Flight speed, world units per second.
    float speed = 0.0f;
    /// Rest position of the body (its world position at scene start).
    Vec3 originalPos{};
    /// Rest position of the explosion, taken at the same moment.
    Vec3 originalExpPos{};
    /// The explosion is playing and is scrolled with the foreground.
    bool explosionPlaying = false;

    /// Takes the rest positions of body and explosion and hides body and indicator.
    void SceneStart() override;
    /// Moves the body left while in flight and not paused.
    void Tick(float dtSec) override;
    /// Knows "ResetThis", "Pause" and "Resume".
    void OnMessage(std::string_view message) override;

    /// Announces the torpedo; it will fly at `s` times the level's speed multiplier.
    void Launch(float s);
    /// Shows the indicator for 3 s of unpaused time at a random whole height
    /// from -5 to 22, then sends the body across at that height.
    Sequence PlaceIndicator();
    /// Plays the explosion 6 units left of (`x`, `y`), scrolled with the foreground for 2 s of unpaused time.
    Sequence PlaceExplosion(float x, float y);
    /// The body was hit: it explodes (with `playExplosion`) and the torpedo is
    /// idle again. A torpedo that is not in flight (already hit) ignores the hit.
    void TargetHit(bool playExplosion);
    /// Back to idle from any state: sequences stopped, body and indicator hidden at rest.
    void ResetThis();
    void Pause();
    void Resume();
};

} // namespace dw
