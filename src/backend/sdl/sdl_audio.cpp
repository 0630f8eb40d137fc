#include "backend/sdl/sdl_audio.h"

#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/sound_clips.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace dw {

namespace {

// Holds the audio device lock for a scope; does nothing when muted.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_ != 0) {
            SDL_LockAudioDevice(device_);
        }
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    ~DeviceLock() {
        if (device_ != 0) {
            SDL_UnlockAudioDevice(device_);
        }
    }

  private:
    SDL_AudioDeviceID device_;
};

// Sends standard error to /dev/null for a scope. Without a sound card,
// libasound prints a screenful of lines while SDL looks for a device; the game
// reports the outcome itself, in one line.
class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }

  private:
    int saved_ = -1;
};

} // namespace

SdlAudio::SdlAudio(Log& log, bool enabled) : log_(log) {
    if (!enabled) {
        return;
    }
    const std::string problem = OpenDevice();
    if (!problem.empty()) {
        log_.Warning("Sound: no audio device (" + problem + "); the game runs muted.");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

std::string SdlAudio::OpenDevice() {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return SDL_GetError();
    }
    subsystemStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = SoundClips::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts from this format to the device's own.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        return SDL_GetError();
    }
    channels_ = have.channels;
    return {};
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / audio->channels_;
    audio->mixer_.Mix(reinterpret_cast<float*>(stream), frames, audio->channels_);
}

void SdlAudio::FindNewSources(Scene& scene) {
    const auto& components = scene.Components();
    for (; componentsSeen_ < components.size(); ++componentsSeen_) {
        if (auto* source = dynamic_cast<SoundSource*>(components[componentsSeen_])) {
            sources_.push_back(Source{source, 0, {}}); // a play before this frame counts too
        }
    }
}

void SdlAudio::Follow(Scene& scene, Source& entry) {
    SoundSource& source = *entry.source;
    const bool restarted = entry.playCount != source.PlayCount();
    entry.playCount = source.PlayCount();
    if (!source.IsPlaying() || !source.IsActiveAndEnabled()) {
        mixer_.Stop(entry.voice);
        return;
    }
    // A replay fades the old voice out and starts on a new one; a loop whose
    // voice went (its object was inactive, or a newer sound took it) comes back.
    if (restarted || (source.loop && !mixer_.IsPlaying(entry.voice))) {
        mixer_.Stop(entry.voice);
        const std::vector<float>* samples = scene.Clips().Samples(source.clip);
        entry.voice = samples != nullptr
                          ? mixer_.Start(samples->data(), samples->size(), source.volume, source.loop)
                          : VoiceHandle{};
    }
    mixer_.SetVolume(entry.voice, source.volume);
    mixer_.SetLoop(entry.voice, source.loop);
}

void SdlAudio::Sync(Scene& scene) {
    if (device_ == 0) {
        return;
    }
    FindNewSources(scene);
    DeviceLock lock(device_);
    for (Source& entry : sources_) {
        Follow(scene, entry);
    }
}

std::size_t SdlAudio::ActiveVoices() const {
    DeviceLock lock(device_);
    return mixer_.ActiveVoices();
}

} // namespace dw
