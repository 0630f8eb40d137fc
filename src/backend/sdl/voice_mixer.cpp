/*
 * Sums the active voices into a mono block, limits the sum and copies it to each output channel.
 * Start, SetVolume, SetLoop and Stop only change a slot's fields; Mix alone, through AddVoice,
 * advances positions, glides gains and frees the slots that have ended. A handle pairs a slot with
 * a generation, and calls with an outdated handle do nothing.
 */
#include "backend/sdl/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {
// A full swing from 0 to 1 takes kGlideFrames frames; a voice at 0.5 fades out in 128.
constexpr float kGlideStep = 1.0f / static_cast<float>(VoiceMixer::kGlideFrames);
constexpr int kChunkFrames = 256;
} // namespace

VoiceMixer::Voice* VoiceMixer::Find(VoiceHandle voice) {
    return const_cast<Voice*>(static_cast<const VoiceMixer*>(this)->Find(voice));
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceHandle voice) const {
    if (voice.index < 0 || static_cast<std::size_t>(voice.index) >= voices_.size()) {
        return nullptr;
    }
    const Voice& found = voices_[static_cast<std::size_t>(voice.index)];
    // A stopping voice still sounds but is hidden here, so a later SetVolume cannot bring it back.
    return found.active && !found.stopping && found.generation == voice.generation ? &found : nullptr;
}

// Returns the first idle slot, or -1 when every slot holds a loop.
int VoiceMixer::VoiceToTake() const {
    int oldest = -1;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& voice = voices_[i];
        if (!voice.active) {
            return static_cast<int>(i);
        }
        // A fading voice goes first, then the one-shot that has played longest.
        const auto age = [](const Voice& v) { return v.stopping ? v.length + v.position : v.position; };
        if (!voice.loop && (oldest < 0 || age(voice) > age(voices_[static_cast<std::size_t>(oldest)]))) {
            oldest = static_cast<int>(i);
        }
    }
    return oldest;
}

VoiceHandle VoiceMixer::Start(const float* samples, std::size_t length, float volume, bool loop) {
    const int index = VoiceToTake();
    if (index < 0 || samples == nullptr || length == 0) {
        return {};
    }
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    // The count outlives the reset below; without that, the previous clip's handle could match the
    // new one.
    const std::uint32_t generation = voice.generation + 1;
    voice = Voice{};
    voice.samples = samples;
    voice.length = length;
    voice.volume = std::clamp(volume, 0.0f, 1.0f);
    // Clips begin from silence, so the gain may start at its target.
    voice.gain = voice.volume;
    voice.loop = loop;
    voice.active = true;
    voice.generation = generation;
    return {index, generation};
}

bool VoiceMixer::IsPlaying(VoiceHandle voice) const {
    return Find(voice) != nullptr;
}

void VoiceMixer::SetVolume(VoiceHandle voice, float volume) {
    if (Voice* found = Find(voice)) {
        found->volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void VoiceMixer::SetLoop(VoiceHandle voice, bool loop) {
    if (Voice* found = Find(voice)) {
        found->loop = loop;
    }
}

void VoiceMixer::Stop(VoiceHandle voice) {
    if (Voice* found = Find(voice)) {
        found->stopping = true;
        // The zero target makes AddVoice glide the gain down; the slot stays active until Mix sees
        // it reach zero.
        found->volume = 0.0f;
    }
}

std::size_t VoiceMixer::ActiveVoices() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& voice) { return voice.active; }));
}

float VoiceMixer::Limit(float sample) {
    const float size = std::fabs(sample);
    // The negated test also catches NaN, which becomes silence.
    if (!(size > kLimiterKnee)) {
        return std::isnan(sample) ? 0.0f : sample;
    }
    // tanh meets the straight part with the same value and slope, and stays within 1.
    const float room = 1.0f - kLimiterKnee;
    // For 1.2 the room is 0.2, so the result is 0.8 + 0.2 * tanh(2), about 0.993.
    const float bent = kLimiterKnee + room * std::tanh((size - kLimiterKnee) / room);
    return std::copysign(bent, sample);
}

bool VoiceMixer::AddVoice(Voice& voice, float* mono, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (voice.position >= voice.length) {
            if (!voice.loop) {
                return false;
            }
            // Start refuses empty clips, so the first sample exists.
            voice.position = 0;
        }
        voice.gain += std::clamp(voice.volume - voice.gain, -kGlideStep, kGlideStep);
        // Only a stopping voice ends at zero gain; one merely turned down to 0 keeps its place in
        // the clip.
        if (voice.stopping && voice.gain <= 0.0f) {
            return false;
        }
        mono[frame] += voice.samples[voice.position++] * voice.gain;
    }
    return true;
}

void VoiceMixer::Mix(float* out, int frames, int channels) {
    float mono[kChunkFrames];
    for (int done = 0; done < frames; done += kChunkFrames) {
        // 600 frames are mixed as 256, 256 and 88.
        const int chunk = std::min(kChunkFrames, frames - done);
        std::fill(mono, mono + chunk, 0.0f);
        for (Voice& voice : voices_) {
            if (voice.active && !AddVoice(voice, mono, chunk)) {
                voice.active = false;
            }
        }
        float* frameOut = out + static_cast<std::ptrdiff_t>(done) * channels;
        for (int frame = 0; frame < chunk; ++frame) {
            // One full-scale voice reaches 0.6 and passes unbent; two in step reach 1.2 and are
            // bent.
            const float sample = Limit(mono[frame] * kMasterGain);
            for (int channel = 0; channel < channels; ++channel) {
                frameOut[frame * channels + channel] = sample;
            }
        }
    }
}

} // namespace dw
