#pragma once

namespace dw {

class SoundClips;

/// The names of the game's sound clips.
namespace SoundNames {
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kExplosion = "explosion";
inline constexpr const char* kCrash = "crash";
inline constexpr const char* kClimb = "climb";
inline constexpr const char* kPickup = "pickup";
inline constexpr const char* kShieldUp = "shieldUp";
inline constexpr const char* kShieldBreak = "shieldBreak";
inline constexpr const char* kSpeed = "speed";
inline constexpr const char* kWave = "wave";
inline constexpr const char* kRevive = "revive";
inline constexpr const char* kTorpedoWarning = "torpedoWarning";
inline constexpr const char* kTorpedoLaunch = "torpedoLaunch";
inline constexpr const char* kClick = "click";
/// A loop.
inline constexpr const char* kMusic = "music";
} // namespace SoundNames

/// Adds every clip of the game, synthesised in code, to `clips`.
void AddSoundClips(SoundClips& clips);

} // namespace dw
