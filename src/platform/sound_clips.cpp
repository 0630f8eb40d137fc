/*
 * Keeps clips in the order they were added and fills their buffers piece by piece. Add records
 * only the length and recipe, MakeStep works on the clip at next_, and Samples hands out a buffer
 * once made has reached steps.
 */
#include "platform/sound_clips.h"

#include "platform/assert.h"

#include <cmath>

namespace dw {

void SoundClips::Add(std::string name, float lengthSec, Recipe recipe, std::size_t steps) {
    DW_ASSERT(lengthSec > 0.0f && recipe != nullptr && steps > 0,
              "a clip needs a length, a recipe and a step");
    DW_ASSERT(!Has(name), "two clips of one name");
    if (Has(name)) {
        return;
    }
    // Rounded to whole samples, and LengthSec is computed back from this count: 0.5 s gives 22050.
    const auto length = static_cast<std::size_t>(std::lround(lengthSec * static_cast<float>(kSampleRate)));
    // Moving a Clip moves its buffer's ownership, never the samples, so pointers into whole buffers stay
    // good.
    clips_.push_back(Clip{std::move(name), length, recipe, steps > 0 ? steps : 1, 0, {}});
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

bool SoundClips::MakeStep() {
    if (!making_ || next_ >= clips_.size()) {
        return false;
    }
    Clip& clip = clips_[next_];
    // The buffer is zeroed only before the first step, so later steps build on what earlier ones
    // left.
    if (clip.made == 0) {
        clip.samples.assign(clip.length, 0.0f);
    }
    clip.recipe(clip.samples, clip.made);
    DW_ASSERT(clip.samples.size() == clip.length, "a recipe must keep its clip's length");
    // Resizing may move the buffer, which is harmless because Samples still returns nullptr for
    // this clip.
    clip.samples.resize(clip.length, 0.0f);
    if (++clip.made == clip.steps) {
        ++next_;
    }
    return true;
}

void SoundClips::MakeAll() {
    // MakeStep returns false until making has started, so without this the loop would end at once.
    StartMaking();
    while (MakeStep()) {
    }
}

const std::vector<float>* SoundClips::Samples(std::string_view name) const {
    const Clip* clip = Find(name);
    // Add keeps steps at 1 or more, so an untouched clip never counts as whole.
    return clip != nullptr && clip->made == clip->steps ? &clip->samples : nullptr;
}

} // namespace dw
