#pragma once

#include "backend/sdl/voice_mixer.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class Log;
class Scene;
class SoundSource;

/// Plays the scene's sound sources through an SDL audio device, mixing the
/// clips the scene holds (Scene::Clips); it knows no clip by name. Without an
/// audio device the game runs muted after one warning; the sources still end
/// after their clips' lengths, since they keep their own time.
///
/// In the browser the device's audio context starts suspended, and SDL resumes
/// it at the page's first touch, click or key press.
class SdlAudio {
  public:
    /// Opens the default audio device unless `enabled` is false (then muted without a warning).
    explicit SdlAudio(Log& log, bool enabled = true);
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio();

    bool IsOpen() const { return device_ != 0; }
    /// Brings the voices in line with the scene's sound sources: starts clips
    /// played since the last call, fades out the ones that stopped or ended,
    /// and follows volume and loop. Does nothing while muted.
    void Sync(Scene& scene);
    /// Voices sounding now.
    std::size_t ActiveVoices() const;

  private:
    struct Source {
        SoundSource* source;
        std::uint32_t playCount;
        VoiceHandle voice;
    };
    /// Opens the default device; the reason when there is none.
    std::string OpenDevice();
    static void Callback(void* self, Uint8* stream, int bytes);
    void FindNewSources(Scene& scene);
    void Follow(Scene& scene, Source& entry);

    Log& log_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystemStarted_ = false;
    int channels_ = 1;
    VoiceMixer mixer_; // shared with the audio thread: used only with the device locked
    std::vector<Source> sources_;
    std::size_t componentsSeen_ = 0;
};

} // namespace dw
