#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// The scene's sound clips by name: mono samples at kSampleRate in [-1, 1].
/// Content adds every clip as a recipe with its length while it builds the
/// scene. A clip's length is known at once; its samples are made once, and
/// only after a backend that plays sound has asked for them (MakeSamples), so
/// a run without sound spends nothing on synthesis, and how long a source
/// plays never depends on the backend.
class SoundClips {
  public:
    static constexpr int kSampleRate = 44100;
    /// Fills a clip's buffer, which holds the clip's length in zeros when it is called.
    using Recipe = void (*)(std::vector<float>& samples);

    /// Adds clip `name` of `lengthSec` (above 0). A name already held is a
    /// content fault: it logs nothing here and keeps the first clip (see Has).
    void Add(std::string name, float lengthSec, Recipe recipe);
    bool Has(std::string_view name) const;
    /// Seconds of the clip; 0 for a name the library does not hold.
    float LengthSec(std::string_view name) const;

    /// Makes the samples of every clip held now, and from now on of every clip
    /// as it is added. Call it while the scene is built, before its first frame.
    void MakeSamples();
    bool MakesSamples() const { return makeSamples_; }
    /// The clip's samples; nullptr for an unknown name or before MakeSamples.
    /// A buffer never moves once made, so a mixer may keep pointing into it.
    const std::vector<float>* Samples(std::string_view name) const;

    std::size_t Count() const { return clips_.size(); }
    const std::string& Name(std::size_t index) const { return clips_[index].name; }

  private:
    struct Clip {
        std::string name;
        std::size_t length; // samples
        Recipe recipe;
        std::vector<float> samples; // empty until made
    };
    const Clip* Find(std::string_view name) const;
    static void Make(Clip& clip);

    std::vector<Clip> clips_;
    bool makeSamples_ = false;
};

} // namespace dw
