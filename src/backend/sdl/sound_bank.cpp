/*
 * Builds sound clips as float samples out of sines, triangles and filtered noise. Recipe functions
 * start from a silent buffer, into which AddTone and AddNoise mix enveloped layers by addition, so
 * layers may overlap freely. A table ties names to recipes. The constructor copies that table
 * without making any sound; Clip runs a recipe when its name is first asked for and keeps the
 * result for later calls. A name that matches nothing ends at the table's last row.
 */
#include "backend/sdl/sound_bank.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace dw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);

// The fraction is cut off: 0.5 s gives 22050 samples. Seconds must not be negative, since
// converting a negative float to an unsigned type is undefined.
std::size_t Samples(float seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

float Sine(float phase) {
    return std::sin(2.0f * kPi * phase);
}

// Phase counts cycles, as in Sine: 0 gives 1, 0.25 gives 0 and 0.5 gives -1. The wave starts at
// its peak, so it relies on the rise in Pluck to begin without a click.
float Triangle(float phase) {
    const float f = phase - std::floor(phase);
    return 4.0f * std::fabs(f - 0.5f) - 1.0f;
}

// Equal temperament: MIDI note 69 is A 440 Hz.
float NoteHz(int midi) {
    // Twelve semitones double the pitch: note 81 gives 440 * 2 = 880 Hz.
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

// A short attack then an exponential fall, reaching silence at `length`.
float Pluck(float t, float length, float attack = 0.005f) {
    if (t < 0.0f || t >= length) {
        return 0.0f;
    }
    const float rise = t < attack ? t / attack : 1.0f;
    // The exponential alone would stop at e^-4, about 0.018, and end in a small step; this factor
    // brings it down to 0. Halfway through a note the level is e^-2 * 0.5, about 0.07.
    const float tail = 1.0f - t / length;
    return rise * std::exp(-4.0f * t / length) * tail;
}

// Deterministic white noise.
class Noise {
  public:
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^23 they span 0 to just under 2, so
        // the result lies in [-1, 1).
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

  private:
    std::uint32_t state_ = 12345u;
};

// Adds a tone of `hz` (gliding to `endHz`) starting at `start` seconds.
void AddTone(std::vector<float>& out, float start, float length, float hz, float endHz, float gain,
             float (*wave)(float) = Sine) {
    float phase = 0.0f;
    const std::size_t first = Samples(start);
    const std::size_t count = Samples(length);
    // A tone that runs past the buffer is cut off there; the buffer never grows, so a recipe must
    // make it long enough first.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = hz + (endHz - hz) * (t / length);
        // The phase is summed step by step because the pitch moves. Computing f * t instead would
        // glide twice as far: from 90 Hz towards 35 Hz it would end at 90 - 2 * 55 = -20 Hz.
        phase += f / kRate;
        out[first + i] += gain * Pluck(t, length) * wave(phase);
    }
}

// Adds noise through a one-pole low-pass whose cut-off glides from `fromHz` to `toHz`.
void AddNoise(std::vector<float>& out, float start, float length, float fromHz, float toHz, float gain) {
    // A new generator for each call starts from the same seed, so a clip comes out the same every
    // time it is made.
    Noise noise;
    float low = 0.0f;
    const std::size_t first = Samples(start);
    const std::size_t count = Samples(length);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float cutoff = fromHz + (toHz - fromHz) * (t / length);
        // The share of the distance to the new sample that the filter covers in one step. At 3000
        // Hz it is 1 - e^-0.427, about 0.35; a lower cut-off gives a smaller share and a duller
        // sound.
        const float k = 1.0f - std::exp(-2.0f * kPi * cutoff / kRate);
        low += k * (noise.Next() - low);
        out[first + i] += gain * Pluck(t, length, 0.01f) * low;
    }
}

std::vector<float> Silence(float seconds) {
    return std::vector<float>(Samples(seconds), 0.0f);
}

std::vector<float> Coin() {
    auto s = Silence(0.3f);
    AddTone(s, 0.0f, 0.08f, NoteHz(83), NoteHz(83), 0.35f);
    // The second note enters 0.02 s before the first has ended, and its end at 0.06 + 0.24 s meets
    // the end of the buffer.
    AddTone(s, 0.06f, 0.24f, NoteHz(88), NoteHz(88), 0.35f);
    AddTone(s, 0.06f, 0.24f, NoteHz(100), NoteHz(100), 0.08f);
    return s;
}

std::vector<float> Explosion() {
    auto s = Silence(0.9f);
    AddNoise(s, 0.0f, 0.9f, 2400.0f, 150.0f, 0.8f);
    AddTone(s, 0.0f, 0.5f, 90.0f, 35.0f, 0.45f);
    return s;
}

std::vector<float> Crash() {
    auto s = Silence(0.8f);
    // The four pitches are not multiples of one another, which makes the sound metallic rather
    // than a note. Each sinks by 3 percent, the lowest from 211 to about 205 Hz.
    for (const float hz : {211.0f, 347.0f, 563.0f, 821.0f}) {
        AddTone(s, 0.0f, 0.7f, hz, hz * 0.97f, 0.12f);
    }
    AddNoise(s, 0.0f, 0.35f, 3000.0f, 400.0f, 0.7f);
    return s;
}

std::vector<float> Climb() {
    auto s = Silence(0.22f);
    AddNoise(s, 0.0f, 0.22f, 500.0f, 1400.0f, 0.35f);
    AddTone(s, 0.0f, 0.16f, 220.0f, 420.0f, 0.12f);
    return s;
}

std::vector<float> Arpeggio(std::initializer_list<int> notes, float step, float gain) {
    // Notes last 0.25 s whatever the step, so they ring over one another. The last starts one step
    // before step * size, which leaves one step of silence: four notes at 0.06 s need 0.43 s of
    // the 0.49 s.
    auto s = Silence(step * static_cast<float>(notes.size()) + 0.25f);
    float at = 0.0f;
    for (const int note : notes) {
        AddTone(s, at, 0.25f, NoteHz(note), NoteHz(note), gain, Triangle);
        at += step;
    }
    return s;
}

std::vector<float> Shield() {
    auto s = Silence(0.6f);
    AddTone(s, 0.0f, 0.6f, NoteHz(76), NoteHz(81), 0.2f);
    // A second voice 0.6 percent higher beats against the first, about 4 times a second at 659 Hz
    // and 5 at 880 Hz.
    AddTone(s, 0.0f, 0.6f, NoteHz(76) * 1.006f, NoteHz(81) * 1.006f, 0.2f);
    return s;
}

std::vector<float> Wave() {
    auto s = Silence(0.7f);
    AddTone(s, 0.0f, 0.7f, 180.0f, 60.0f, 0.5f);
    AddNoise(s, 0.0f, 0.5f, 300.0f, 1500.0f, 0.4f);
    return s;
}

std::vector<float> Torpedo() {
    auto s = Silence(0.5f);
    AddNoise(s, 0.0f, 0.5f, 900.0f, 250.0f, 0.5f);
    AddTone(s, 0.0f, 0.4f, 320.0f, 180.0f, 0.15f);
    return s;
}

std::vector<float> Warning() {
    auto s = Silence(0.36f);
    AddTone(s, 0.0f, 0.14f, 880.0f, 880.0f, 0.22f, Triangle);
    AddTone(s, 0.18f, 0.14f, 880.0f, 880.0f, 0.22f, Triangle);
    return s;
}

std::vector<float> Laser() {
    auto s = Silence(0.3f);
    AddTone(s, 0.0f, 0.3f, 1400.0f, 500.0f, 0.2f, Triangle);
    return s;
}

std::vector<float> Click() {
    auto s = Silence(0.05f);
    AddTone(s, 0.0f, 0.05f, 1200.0f, 900.0f, 0.25f);
    return s;
}

std::vector<float> Blip() {
    auto s = Silence(0.1f);
    AddTone(s, 0.0f, 0.1f, 660.0f, 660.0f, 0.18f);
    return s;
}

// A calm four-bar loop: bass on every beat, a triangle arpeggio in eighths and
// a soft pad, over A minor, F, C and G. Tails that pass the loop's end wrap to
// its start, so the loop joins without a click.
std::vector<float> Music() {
    constexpr float kBeat = 0.6f;
    constexpr int kBars = 4;
    const std::size_t length = Samples(kBeat * 4.0f * kBars);
    std::vector<float> loop(length, 0.0f);
    const int chords[kBars][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    std::vector<float> scratch;
    const auto addWrapped = [&](float start, float noteLength, float hz, float gain, float (*wave)(float)) {
        // Each note is made in a buffer of its own because AddTone cuts at the end of its buffer;
        // written straight into the loop, a late note would lose its tail instead of wrapping.
        scratch.assign(Samples(noteLength), 0.0f);
        AddTone(scratch, 0.0f, noteLength, hz, hz, gain, wave);
        const std::size_t first = Samples(start);
        for (std::size_t i = 0; i < scratch.size(); ++i) {
            loop[(first + i) % length] += scratch[i];
        }
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const float barStart = kBeat * 4.0f * static_cast<float>(bar);
        const int* chord = chords[bar];
        for (int beat = 0; beat < 4; ++beat) {
            addWrapped(barStart + kBeat * static_cast<float>(beat), kBeat * 0.9f, NoteHz(chord[0] - 12),
                       0.22f, Sine);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            // Indexes into the three notes of the chord, so the values must stay within 0 to 2.
            const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            const int note = chord[pattern[eighth]] + 12;
            addWrapped(barStart + kBeat * 0.5f * static_cast<float>(eighth), kBeat * 0.8f, NoteHz(note),
                       0.07f, Triangle);
        }
        for (const int note : {chord[0], chord[1], chord[2]}) {
            // The pad lasts 2.7 s in a bar of 2.4 s, so each chord fades under the next. The last
            // one starts at 7.2 s and wraps its final 0.3 s to the start of the 9.6 s loop.
            addWrapped(barStart, kBeat * 4.5f, NoteHz(note), 0.05f, Sine);
        }
    }
    return loop;
}

std::vector<float> Pickup() {
    return Arpeggio({72, 76, 79, 84}, 0.06f, 0.2f);
}
std::vector<float> Speed() {
    return Arpeggio({67, 71, 74, 79, 83}, 0.04f, 0.18f);
}
std::vector<float> Revive() {
    return Arpeggio({60, 64, 67, 72, 76, 79}, 0.08f, 0.2f);
}

struct Recipe {
    const char* name;
    std::vector<float> (*make)();
};

// The order matters only for the last row, which Find falls back to and Knows leaves out. New
// clips go before it.
const Recipe kRecipes[] = {
    {"coin", &Coin},     {"explosion", &Explosion}, {"crash", &Crash},     {"climb", &Climb},
    {"pickup", &Pickup}, {"shield", &Shield},       {"speed", &Speed},     {"wave", &Wave},
    {"revive", &Revive}, {"torpedo", &Torpedo},     {"warning", &Warning}, {"laser", &Laser},
    {"click", &Click},   {"music", &Music},         {"", &Blip},
};

} // namespace

SoundBank::SoundBank() {
    entries_.reserve(std::size(kRecipes));
    for (const Recipe& recipe : kRecipes) {
        entries_.push_back(Entry{recipe.name, recipe.make, nullptr});
    }
}

SoundBank::Entry& SoundBank::Find(std::string_view name) {
    for (Entry& entry : entries_) {
        if (name == entry.name) {
            return entry;
        }
    }
    return entries_.back(); // the blip
}

const std::vector<float>& SoundBank::Clip(std::string_view name) {
    Entry& entry = Find(name);
    if (!entry.samples) {
        // The samples live in their own heap object that is not replaced once made, so references
        // handed out earlier stay valid.
        entry.samples = std::make_unique<const std::vector<float>>(entry.make());
    }
    return *entry.samples;
}

bool SoundBank::Knows(std::string_view name) const {
    // Stops before the fallback entry, so a name that Clip would answer with the blip is reported
    // as unknown. Writing i + 1 avoids the wrap that size() - 1 would have on an empty list.
    for (std::size_t i = 0; i + 1 < entries_.size(); ++i) {
        if (name == entries_[i].name) {
            return true;
        }
    }
    return false;
}

} // namespace dw
