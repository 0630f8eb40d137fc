#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dw {

/// Which voice plays a clip; a voice taken over by another clip no longer matches the old handle.
struct VoiceHandle {
    int index = -1;
    std::uint32_t generation = 0;
};

/// Mixes up to kVoices clips (mono samples) into interleaved float frames.
/// Volume changes glide and a stopped voice fades out over kGlideFrames, so
/// neither clicks; the sum goes through a soft limiter, so any number of loud
/// voices stays inside [-1, 1] without the harshness of hard clipping. It
/// knows nothing of devices or threads: its owner serialises the calls.
class VoiceMixer {
  public:
    static constexpr std::size_t kVoices = 24;
    static constexpr float kMasterGain = 0.6f;
    static constexpr int kGlideFrames = 256; // about 6 ms at 44.1 kHz
    /// Below this level the limiter passes samples unchanged.
    static constexpr float kLimiterKnee = 0.8f;

    /// Starts a clip on a free voice; when all are busy, on the clip that has
    /// played longest (loops keep theirs). The clip's samples must stay in
    /// place while it plays. An invalid handle when every voice holds a loop.
    VoiceHandle Start(const float* samples, std::size_t length, float volume, bool loop);
    /// True while the handle's clip is playing (and not fading out).
    bool IsPlaying(VoiceHandle voice) const;
    /// The volume the voice glides to; 0 to 1.
    void SetVolume(VoiceHandle voice, float volume);
    void SetLoop(VoiceHandle voice, bool loop);
    /// Fades the voice out; the handle stops matching at once.
    void Stop(VoiceHandle voice);
    /// Voices sounding now, fading ones included.
    std::size_t ActiveVoices() const;

    /// Writes `frames` frames of `channels` interleaved samples: every voice's
    /// clip, the same on each channel, at its volume times kMasterGain, through the limiter.
    void Mix(float* out, int frames, int channels);
    /// The soft limiter: unchanged up to kLimiterKnee, then bending smoothly towards 1, never past it.
    static float Limit(float sample);

  private:
    struct Voice {
        const float* samples = nullptr;
        std::size_t length = 0;
        std::size_t position = 0;
        float gain = 0.0f;   // now
        float volume = 0.0f; // where the gain glides to
        bool loop = false;
        bool active = false;
        bool stopping = false;
        std::uint32_t generation = 0;
    };
    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    int VoiceToTake() const;
    /// Adds one voice into `mono`; false once it has ended.
    bool AddVoice(Voice& voice, float* mono, int frames);

    std::array<Voice, kVoices> voices_{};
};

} // namespace dw
