#pragma once

#include "platform/math.h"

#include <cstdint>

namespace dw {

class ParticleEmitter;

/// One dot of a particle effect, relative to its emitter, in world units.
struct ParticleDot {
    Vec2 offset{};
    float radius = 0.0f;
    float alpha = 0.0f;
};

/// The dots of a particle emitter as a pure function of its playing state, so
/// the picture never depends on a random generator or on the frame rate. A
/// one-shot emitter throws its dots outwards and fades them over its duration;
/// a looping one keeps a stream of dots rising and fading while it emits.
class ParticleBurst {
  public:
    static constexpr int kDots = 14;

    /// Dot `index` (0..kDots-1) of `emitter` scaled by `scale`; false when that dot is not shown now.
    static bool Dot(const ParticleEmitter& emitter, int index, float scale, ParticleDot& out);

    /// A well-mixed value in [0, 1) from two integers (the dot and the play it belongs to).
    static float Hash01(std::uint32_t a, std::uint32_t b);
};

} // namespace dw
