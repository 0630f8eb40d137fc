#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// The scene's sound clips by name: mono samples at kSampleRate in [-1, 1].
/// Content adds every clip as a recipe with its length while it builds the
/// scene; a clip's length is known at once, so how long a source plays never
/// depends on the backend. The samples are made only once a backend that
/// plays sound asks for them (StartMaking), so a run without sound spends
/// nothing on synthesis, and they are made a small step at a time
/// (MakeStep, once a frame), so that no frame waits long for them and the
/// first frame comes up at once. A clip is heard once it is whole.
class SoundClips {
  public:
    static constexpr int kSampleRate = 44100;
    /// Makes part `step` (0 to the clip's steps - 1) of a clip into its buffer,
    /// which holds the clip's length in zeros before the first step.
    using Recipe = void (*)(std::vector<float>& samples, std::size_t step);

    /// Adds clip `name` of `lengthSec` (above 0), made in `steps` steps. A name
    /// already held is a content fault: the first clip of that name stays.
    void Add(std::string name, float lengthSec, Recipe recipe, std::size_t steps = 1);
    bool Has(std::string_view name) const;
    /// Seconds of the clip; 0 for a name the library does not hold.
    float LengthSec(std::string_view name) const;

    /// From now on MakeStep makes the clips, in the order they were added.
    void StartMaking() { making_ = true; }
    bool IsMaking() const { return making_; }
    /// Makes the next step of the first clip not yet whole; false when there
    /// is none left (or making has not started).
    bool MakeStep();
    /// Makes everything that is left at once.
    void MakeAll();
    /// The clip's samples once it is whole; nullptr for an unknown name, or
    /// while it is being made. A buffer never moves once whole, so a mixer may
    /// keep pointing into it.
    const std::vector<float>* Samples(std::string_view name) const;

    std::size_t Count() const { return clips_.size(); }
    const std::string& Name(std::size_t index) const { return clips_[index].name; }

  private:
    struct Clip {
        std::string name;
        std::size_t length; // samples
        Recipe recipe;
        std::size_t steps;
        std::size_t made = 0;       // steps made
        std::vector<float> samples; // sized at the first step
    };
    const Clip* Find(std::string_view name) const;

    std::vector<Clip> clips_;
    std::size_t next_ = 0; // the first clip not yet whole
    bool making_ = false;
};

} // namespace dw
