#include "platform/sound_clips.h"

#include "platform/assert.h"

#include <cmath>

namespace dw {

void SoundClips::Add(std::string name, float lengthSec, Recipe recipe) {
    DW_ASSERT(lengthSec > 0.0f && recipe != nullptr, "a clip needs a length above 0 and a recipe");
    DW_ASSERT(!Has(name), "two clips of one name");
    if (Has(name)) {
        return;
    }
    const auto length = static_cast<std::size_t>(std::lround(lengthSec * static_cast<float>(kSampleRate)));
    // Moving a Clip moves its buffer's ownership, never the samples, so pointers into made buffers stay good.
    clips_.push_back(Clip{std::move(name), length, recipe, {}});
    if (makeSamples_) {
        Make(clips_.back());
    }
}

const SoundClips::Clip* SoundClips::Find(std::string_view name) const {
    for (const Clip& clip : clips_) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

bool SoundClips::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

float SoundClips::LengthSec(std::string_view name) const {
    const Clip* clip = Find(name);
    return clip != nullptr ? static_cast<float>(clip->length) / static_cast<float>(kSampleRate) : 0.0f;
}

void SoundClips::Make(Clip& clip) {
    clip.samples.assign(clip.length, 0.0f);
    clip.recipe(clip.samples);
    DW_ASSERT(clip.samples.size() == clip.length, "a recipe must keep its clip's length");
    clip.samples.resize(clip.length, 0.0f);
}

void SoundClips::MakeSamples() {
    if (makeSamples_) {
        return;
    }
    makeSamples_ = true;
    for (Clip& clip : clips_) {
        Make(clip);
    }
}

const std::vector<float>* SoundClips::Samples(std::string_view name) const {
    const Clip* clip = Find(name);
    return clip != nullptr && makeSamples_ ? &clip->samples : nullptr;
}

} // namespace dw
