/*
 * Mixes the music into one sample buffer, one layer of one bar at a time, from tables of MIDI
 * notes. MusicLoop turns a step number into a layer and a bar; the layer's function turns beats
 * into seconds through At and hands its tones to the synth. Times count from the loop's start, so
 * each step needs the same full-length buffer.
 */
#include "content/music_loop.h"

#include "content/synth.h"

namespace dw {

namespace {

using synth::Envelope;
using synth::NoteHz;
using synth::Tone;
using synth::Wave;

struct Bar {
    int bass;     // MIDI note
    int chord[3]; // MIDI notes, lowest first
};

// Am F C G | Am F G E: the last bar's E major leads back to the first bar's A minor.
constexpr Bar kBars[kMusicBars] = {
    {45, {57, 60, 64}}, {41, {53, 57, 60}}, {36, {52, 55, 60}}, {43, {55, 59, 62}},
    {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}, {40, {56, 59, 64}},
};

struct Note {
    int bar;
    float beat; // from the bar's start
    float beats;
    int midi;
};

// Bars count from the start of the loop, so the tune uses 4 to 7, and the lengths within each bar
// add up to 4 beats.
constexpr Note kTune[] = {
    {4, 0.0f, 1.5f, 76}, {4, 1.5f, 0.5f, 72}, {4, 2.0f, 1.0f, 74}, {4, 3.0f, 1.0f, 76}, {5, 0.0f, 1.5f, 77},
    {5, 1.5f, 0.5f, 76}, {5, 2.0f, 2.0f, 72}, {6, 0.0f, 1.0f, 74}, {6, 1.0f, 1.0f, 71}, {6, 2.0f, 1.0f, 67},
    {6, 3.0f, 1.0f, 71}, {7, 0.0f, 2.0f, 68}, {7, 2.0f, 1.0f, 71}, {7, 3.0f, 1.0f, 76},
};

// Places in a bar's chord, one per eighth note. Bar 0's 57, 60, 64, raised an octave, plays 69,
// 72, 76, 72, 69, 76, 72, 76.
constexpr int kArpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};

// Bar 5, beat 2 is 0.625 * (20 + 2) = 13.75 seconds into the 20-second loop.
float At(int bar, float beat) {
    return kMusicBeatSec * (4.0f * static_cast<float>(bar) + beat);
}

void AddBass(std::vector<float>& out, int bar) {
    const float hz = NoteHz(kBars[bar].bass);
    for (const float beat : {0.0f, 2.0f}) {
        Tone root{At(bar, beat), kMusicBeatSec * 1.9f, hz, 0.0f, 0.2f};
        synth::AddTone(out, root, true);
        Tone octave{At(bar, beat), kMusicBeatSec * 1.2f, hz * 2.0f, 0.0f, 0.045f};
        synth::AddTone(out, octave, true);
    }
}

void AddPad(std::vector<float>& out, int bar) {
    for (const int note : kBars[bar].chord) {
        // Two voices a little apart in pitch beat slowly against each other.
        for (const float detune : {0.997f, 1.003f}) {
            // Five beats in a four-beat bar: each chord overlaps the next, and the last bar's runs
            // one beat past the end of the loop.
            Tone voice{At(bar, 0.0f), kMusicBeatSec * 5.0f, NoteHz(note) * detune, 0.0f, 0.028f};
            voice.envelope = Envelope::Swell;
            synth::AddTone(out, voice, true);
        }
    }
}

void AddArpeggio(std::vector<float>& out, int bar) {
    // Softer under the tune.
    const float gain = bar < 4 ? 0.05f : 0.035f;
    for (int eighth = 0; eighth < 8; ++eighth) {
        const int note = kBars[bar].chord[kArpeggio[eighth]] + 12;
        Tone tone{At(bar, 0.5f * static_cast<float>(eighth)),
                  kMusicBeatSec * 0.9f,
                  NoteHz(note),
                  0.0f,
                  gain,
                  Wave::Triangle};
        synth::AddTone(out, tone, true);
    }
}

void AddTune(std::vector<float>& out, int bar) {
    for (const Note& note : kTune) {
        if (note.bar != bar) {
            continue;
        }
        Tone tone{At(note.bar, note.beat), kMusicBeatSec * (note.beats + 0.6f), NoteHz(note.midi), 0.0f,
                  0.1f};
        tone.attackSec = 0.02f;
        synth::AddTone(out, tone, true);
        Tone shade = tone;
        shade.hz = NoteHz(note.midi - 12);
        shade.gain = 0.025f;
        shade.wave = Wave::Triangle;
        synth::AddTone(out, shade, true);
    }
}

} // namespace

void MusicLoop(std::vector<float>& samples, std::size_t step) {
    const int bar = static_cast<int>(step / 3);
    if (bar >= kMusicBars) {
        // Steps 24 to 27 give 8 or 9 as the bar above, which marks them as tune steps. Step 24
        // becomes 8 - 4 + 24 - 24 = bar 4, and step 27 becomes bar 7.
        AddTune(samples, kMusicBars - kMusicTuneBars + static_cast<int>(step) - 3 * kMusicBars);
        return;
    }
    switch (step % 3) {
    case 0:
        AddBass(samples, bar);
        break;
    case 1:
        AddPad(samples, bar);
        break;
    default:
        AddArpeggio(samples, bar);
        break;
    }
}

} // namespace dw
