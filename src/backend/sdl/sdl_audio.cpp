#include "backend/sdl/sdl_audio.h"

#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <algorithm>
#include <cmath>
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
    want.freq = SoundBank::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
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
    audio->Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudio::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.active) {
            continue;
        }
        const float gain = voice.volume * kMasterGain;
        for (int frame = 0; frame < frames; ++frame) {
            if (voice.position >= voice.length) {
                if (!voice.loop || voice.length == 0) {
                    voice.active = false;
                    break;
                }
                voice.position = 0;
            }
            const float sample = voice.samples[voice.position++] * gain;
            for (int channel = 0; channel < channels_; ++channel) {
                out[frame * channels_ + channel] += sample;
            }
        }
    }
    for (int i = 0; i < frames * channels_; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void SdlAudio::Advance(std::size_t frames) {
    for (Voice& voice : voices_) {
        if (!voice.active) {
            continue;
        }
        voice.position += frames;
        if (voice.position >= voice.length) {
            if (voice.loop && voice.length > 0) {
                voice.position %= voice.length;
            } else {
                voice.active = false;
            }
        }
    }
}

int SdlAudio::FreeVoice() const {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].active) {
            return static_cast<int>(i);
        }
    }
    // All busy: the effect that has played longest gives way; loops are kept.
    int oldest = -1;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].loop &&
            (oldest < 0 || voices_[i].position > voices_[static_cast<std::size_t>(oldest)].position)) {
            oldest = static_cast<int>(i);
        }
    }
    return oldest;
}

void SdlAudio::Start(Source& entry) {
    const SoundSource& source = *entry.source;
    if (!bank_.Knows(source.clip) &&
        std::find(unknownClips_.begin(), unknownClips_.end(), source.clip) == unknownClips_.end()) {
        unknownClips_.push_back(source.clip);
        log_.Info("Sound: no clip named '" + source.clip + "'; playing the default blip.");
    }
    if (entry.voice < 0) {
        entry.voice = FreeVoice();
    }
    if (entry.voice < 0) {
        return;
    }
    for (Source& other : sources_) {
        if (&other != &entry && other.voice == entry.voice) {
            other.voice = -1; // its voice was taken over
        }
    }
    const std::vector<float>& samples = bank_.Clip(source.clip);
    Voice& voice = voices_[static_cast<std::size_t>(entry.voice)];
    voice.samples = samples.data();
    voice.length = samples.size();
    voice.position = 0;
    voice.loop = source.loop;
    voice.active = true;
}

void SdlAudio::Classify(Scene& scene) {
    const auto& components = scene.Components();
    for (; classified_ < components.size(); ++classified_) {
        if (auto* source = dynamic_cast<SoundSource*>(components[classified_])) {
            sources_.push_back(Source{source, 0, -1});
        }
    }
}

void SdlAudio::Sync(Scene& scene, float dtSec) {
    Classify(scene);
    DeviceLock lock(device_);
    if (device_ == 0 && dtSec > 0.0f) {
        Advance(static_cast<std::size_t>(dtSec * static_cast<float>(SoundBank::kSampleRate)));
    }
    for (Source& entry : sources_) {
        SoundSource& source = *entry.source;
        Voice* voice = entry.voice >= 0 ? &voices_[static_cast<std::size_t>(entry.voice)] : nullptr;
        if (voice != nullptr && !voice->active) {
            entry.voice = -1; // the clip reached its end
            voice = nullptr;
        }
        const bool restarted = entry.playCount != source.PlayCount();
        entry.playCount = source.PlayCount();
        const bool audible = source.IsPlaying() && source.IsActiveAndEnabled();
        if (!audible) {
            if (voice != nullptr) {
                voice->active = false;
                entry.voice = -1;
            }
            // A one-shot clip cut off by its object going inactive has ended; a loop starts again on return.
            if (source.IsPlaying() && !source.loop) {
                source.Finished();
            }
            continue;
        }
        if (restarted || (voice == nullptr && source.loop)) {
            Start(entry);
            voice = entry.voice >= 0 ? &voices_[static_cast<std::size_t>(entry.voice)] : nullptr;
        }
        if (voice == nullptr) {
            source.Finished(); // ended, or its voice went to a newer sound
            continue;
        }
        voice->volume = std::clamp(source.volume, 0.0f, 1.0f);
        voice->loop = source.loop;
    }
}

std::size_t SdlAudio::ActiveVoices() const {
    DeviceLock lock(device_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& voice) { return voice.active; }));
}

} // namespace dw
