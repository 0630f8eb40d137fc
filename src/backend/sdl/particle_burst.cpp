/*
 * Works out where one particle dot is, how large and how opaque, from the emitter's clock and play
 * count alone. Dot keeps no state between calls: Hash01 supplies the variation, and the same
 * inputs give the same dot. One-shot emitters and looping ones take separate branches, and false
 * means the dot is not to be drawn.
 */
#include "backend/sdl/particle_burst.h"

#include "platform/render.h"

#include <cmath>

namespace dw {

namespace {
constexpr float kTwoPi = 6.28318530718f;
} // namespace

float ParticleBurst::Hash01(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B9u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // The top 24 bits fit a float exactly, so the quotient stays below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

bool ParticleBurst::Dot(const ParticleEmitter& emitter, int index, float scale, ParticleDot& out) {
    if (!emitter.IsPlaying() || index < 0 || index >= kDots) {
        return false;
    }
    const float durationSec = emitter.durationSec > 0.0f ? emitter.durationSec : 1.0f;
    const float reach = emitter.radius * scale;
    const auto dot = static_cast<std::uint32_t>(index);
    // Seeded by the play count, so a dot keeps its jitter and speed through one play and gets new
    // ones in the next.
    const float jitter = Hash01(dot, emitter.PlayCount());
    const float speed = 0.55f + 0.45f * Hash01(dot + 101u, emitter.PlayCount());

    if (!emitter.looping) {
        const float t = Clamp01(emitter.ElapsedSec() / durationSec);
        // Each dot stays within its own fourteenth of the circle, so the jitter cannot bunch them
        // all on one side.
        const float angle = kTwoPi * (static_cast<float>(index) + jitter) / static_cast<float>(kDots);
        // Eases out: at t = 0.5 a dot has already covered 0.75 of its way.
        const float travel = reach * speed * (1.0f - (1.0f - t) * (1.0f - t));
        out.offset = {std::cos(angle) * travel, std::sin(angle) * travel};
        out.radius = reach * 0.16f * (1.0f - 0.5f * t);
        out.alpha = 1.0f - t;
        return out.alpha > 0.0f;
    }

    if (!emitter.IsEmitting()) {
        return false;
    }
    // Dots are born one after another, each living one duration, so a new
    // stream starts thin and thickens instead of appearing all at once.
    const float phase = static_cast<float>(index) / static_cast<float>(kDots);
    // Dot 7 of 14 has phase 0.5, so it stays hidden until half a duration has passed.
    const float cycles = emitter.ElapsedSec() / durationSec - phase;
    if (cycles < 0.0f) {
        return false;
    }
    const float t = cycles - std::floor(cycles);
    // The count of lives this dot has finished; hashing it gives each life a new side and size.
    const auto generation = static_cast<std::uint32_t>(cycles);
    const float side = Hash01(dot, generation) - 0.5f;
    out.offset = {side * reach * 0.8f + std::sin(t * kTwoPi + jitter * kTwoPi) * reach * 0.1f,
                  t * reach * speed * 2.0f};
    out.radius = reach * (0.08f + 0.08f * Hash01(dot + 7u, generation)) * (0.6f + 0.4f * t);
    // Fades in over the first eighth of a life, then out, so the jump back to the start is not
    // seen.
    out.alpha = (1.0f - t) * Clamp01(t * 8.0f);
    return out.alpha > 0.0f;
}

} // namespace dw
