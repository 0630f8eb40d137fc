#pragma once

#include <cstddef>
#include <vector>

namespace dw::synth {

/// The sample index at `seconds` into a clip.
std::size_t SampleAt(float seconds);
/// Equal temperament: MIDI note 69 is A 440 Hz.
float NoteHz(int midi);

enum class Wave { Sine, Triangle };
enum class Envelope {
    Pluck, // a short attack, then an exponential fall that reaches silence at the end
    Swell, // a raised-cosine rise and fall over the whole length, for pads
};

struct Tone {
    float startSec = 0.0f;
    float lengthSec = 0.1f;
    float hz = 440.0f;
    float endHz = 0.0f; // a glide to this frequency over the tone; 0 holds `hz`
    float gain = 0.1f;
    Wave wave = Wave::Sine;
    Envelope envelope = Envelope::Pluck;
    float attackSec = 0.005f; // of a pluck
};

/// Adds `tone` to `out`. With `wrap`, the part past the end continues at the
/// start, so a loop's tails join its beginning without a click; without it,
/// the part past the end is dropped.
void AddTone(std::vector<float>& out, const Tone& tone, bool wrap = false);

/// Adds deterministic white noise through a one-pole low-pass whose cut-off
/// glides from `fromHz` to `toHz`, under a pluck envelope with a 10 ms attack.
void AddNoise(std::vector<float>& out, float startSec, float lengthSec, float fromHz, float toHz, float gain);

} // namespace dw::synth
