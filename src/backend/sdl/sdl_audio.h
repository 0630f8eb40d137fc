#pragma once

#include "backend/sdl/sound_bank.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class Log;
class Scene;
class SoundSource;

/// Plays the scene's sound sources through an SDL audio device, mixing the
/// clips of a SoundBank. Without an audio device the game runs muted (one
/// warning) and clips still end after their length, so sources behave the same.
class SdlAudio {
  public:
    static constexpr std::size_t kVoices = 24;
    static constexpr float kMasterGain = 0.6f;

    /// Opens the default audio device unless `enabled` is false (then muted without a warning).
    SdlAudio(Log& log, bool enabled = true);
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio();

    bool IsOpen() const { return device_ != 0; }
    /// Brings the voices in line with the scene's sound sources: starts clips
    /// played since the last call, stops stopped ones, follows the volume, and
    /// tells sources whose clip has ended. `dtSec` advances muted playback.
    void Sync(Scene& scene, float dtSec);
    /// Number of voices playing now.
    std::size_t ActiveVoices() const;

  private:
    struct Voice {
        const float* samples = nullptr;
        std::size_t length = 0;
        std::size_t position = 0;
        float volume = 0.0f;
        bool loop = false;
        bool active = false;
    };
    struct Source {
        SoundSource* source;
        std::uint32_t playCount;
        int voice; // -1 when silent
    };
    /// Opens the default device; the reason when there is none.
    std::string OpenDevice();
    static void Callback(void* self, Uint8* stream, int bytes);
    void Mix(float* out, int frames);
    void Advance(std::size_t frames);
    int FreeVoice() const;
    void Start(Source& source);
    void Classify(Scene& scene);

    Log& log_;
    SoundBank bank_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystemStarted_ = false;
    int channels_ = 1;
    std::array<Voice, kVoices> voices_{}; // shared with the audio thread: changed only with the device locked
    std::vector<Source> sources_;
    std::size_t classified_ = 0;
    std::vector<std::string> unknownClips_;
};

} // namespace dw
