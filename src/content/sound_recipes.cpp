#include "content/sound_recipes.h"

#include "content/music_loop.h"
#include "content/synth.h"
#include "platform/sound_clips.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace dw {

namespace {

using synth::AddNoise;
using synth::AddTone;
using synth::NoteHz;
using synth::Tone;
using synth::Wave;

using Samples = std::vector<float>;

constexpr float kArpeggioNoteSec = 0.25f;

// Two bright plucks a fourth apart.
void Coin(Samples& s) {
    AddTone(s, {0.0f, 0.08f, NoteHz(83), 0.0f, 0.35f});
    AddTone(s, {0.06f, 0.24f, NoteHz(88), 0.0f, 0.35f});
    AddTone(s, {0.06f, 0.24f, NoteHz(100), 0.0f, 0.08f});
}

// Falling filtered noise over a sinking thump.
void Explosion(Samples& s) {
    AddNoise(s, 0.0f, 0.9f, 2400.0f, 150.0f, 0.8f);
    AddTone(s, {0.0f, 0.5f, 90.0f, 35.0f, 0.45f});
}

// Hull plates ringing at unrelated pitches, and a burst of noise.
void Crash(Samples& s) {
    for (const float hz : {211.0f, 347.0f, 563.0f, 821.0f}) {
        AddTone(s, {0.0f, 0.7f, hz, hz * 0.97f, 0.12f});
    }
    AddNoise(s, 0.0f, 0.35f, 3000.0f, 400.0f, 0.7f);
}

// A soft rising puff: it plays at every press.
void Climb(Samples& s) {
    AddNoise(s, 0.0f, 0.22f, 500.0f, 1400.0f, 0.3f);
    AddTone(s, {0.0f, 0.16f, 220.0f, 420.0f, 0.08f});
}

void Arpeggio(Samples& s, std::initializer_list<int> notes, float stepSec, float gain) {
    float at = 0.0f;
    for (const int note : notes) {
        AddTone(s, {at, kArpeggioNoteSec, NoteHz(note), 0.0f, gain, Wave::Triangle});
        at += stepSec;
    }
}

constexpr float ArpeggioSec(int notes, float stepSec) {
    return stepSec * static_cast<float>(notes) + kArpeggioNoteSec;
}

void Pickup(Samples& s) {
    Arpeggio(s, {72, 76, 79, 84}, 0.06f, 0.2f);
}

// Two voices a little apart in pitch rise together: the bubble closes.
void ShieldUp(Samples& s) {
    for (const float detune : {1.0f, 1.006f}) {
        AddTone(s, {0.0f, 0.6f, NoteHz(76) * detune, NoteHz(81) * detune, 0.2f});
    }
}

// A glassy crack, then the bubble's two voices falling apart.
void ShieldBreak(Samples& s) {
    AddNoise(s, 0.0f, 0.15f, 7000.0f, 2500.0f, 0.35f);
    AddTone(s, {0.0f, 0.5f, NoteHz(81), NoteHz(69), 0.14f});
    AddTone(s, {0.0f, 0.5f, NoteHz(81) * 1.02f, NoteHz(64), 0.14f});
}

void Speed(Samples& s) {
    Arpeggio(s, {67, 71, 74, 79, 83}, 0.04f, 0.18f);
    AddNoise(s, 0.0f, 0.3f, 800.0f, 3000.0f, 0.15f);
}

// A deep sweep with rushing water.
void SonicWave(Samples& s) {
    AddTone(s, {0.0f, 0.7f, 180.0f, 60.0f, 0.5f});
    AddNoise(s, 0.0f, 0.5f, 300.0f, 1500.0f, 0.4f);
}

void Revive(Samples& s) {
    Arpeggio(s, {60, 64, 67, 72, 76, 79}, 0.08f, 0.2f);
}

// Two short beeps.
void TorpedoWarning(Samples& s) {
    AddTone(s, {0.0f, 0.14f, 880.0f, 0.0f, 0.22f, Wave::Triangle});
    AddTone(s, {0.18f, 0.14f, 880.0f, 0.0f, 0.22f, Wave::Triangle});
}

// A falling rush as the torpedo's motor starts.
void TorpedoLaunch(Samples& s) {
    AddNoise(s, 0.0f, 0.5f, 900.0f, 250.0f, 0.5f);
    AddTone(s, {0.0f, 0.4f, 320.0f, 180.0f, 0.15f});
}

void Click(Samples& s) {
    AddTone(s, {0.0f, 0.05f, 1200.0f, 900.0f, 0.25f});
}

/// An effect is made in one step.
template <void (*Make)(Samples&)> void Whole(Samples& samples, std::size_t /*step*/) {
    Make(samples);
}

struct Recipe {
    const char* name;
    float lengthSec;
    SoundClips::Recipe make;
    std::size_t steps = 1;
};

const Recipe kRecipes[] = {
    {SoundNames::kCoin, 0.3f, &Whole<&Coin>},
    {SoundNames::kExplosion, 0.9f, &Whole<&Explosion>},
    {SoundNames::kCrash, 0.8f, &Whole<&Crash>},
    {SoundNames::kClimb, 0.22f, &Whole<&Climb>},
    {SoundNames::kPickup, ArpeggioSec(4, 0.06f), &Whole<&Pickup>},
    {SoundNames::kShieldUp, 0.6f, &Whole<&ShieldUp>},
    {SoundNames::kShieldBreak, 0.5f, &Whole<&ShieldBreak>},
    {SoundNames::kSpeed, ArpeggioSec(5, 0.04f), &Whole<&Speed>},
    {SoundNames::kWave, 0.7f, &Whole<&SonicWave>},
    {SoundNames::kRevive, ArpeggioSec(6, 0.08f), &Whole<&Revive>},
    {SoundNames::kTorpedoWarning, 0.36f, &Whole<&TorpedoWarning>},
    {SoundNames::kTorpedoLaunch, 0.5f, &Whole<&TorpedoLaunch>},
    {SoundNames::kClick, 0.05f, &Whole<&Click>},
    {SoundNames::kMusic, kMusicLengthSec, &MusicLoop, kMusicSteps},
};

} // namespace

void AddSoundClips(SoundClips& clips) {
    for (const Recipe& recipe : kRecipes) {
        clips.Add(recipe.name, recipe.lengthSec, recipe.make, recipe.steps);
    }
}

} // namespace dw
