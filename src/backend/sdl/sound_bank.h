#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace dw {

/// The game's sound clips, synthesised in code on first use: mono samples in
/// [-1, 1] at kSampleRate. Names: "coin", "explosion", "crash", "climb",
/// "pickup", "shield", "speed", "wave", "revive", "torpedo", "warning",
/// "laser", "click", "music" (a loop). Any other name gets a soft blip.
class SoundBank {
  public:
    static constexpr int kSampleRate = 44100;

    SoundBank();

    /// The samples of clip `name` (the blip for a name the bank does not know),
    /// made on first use; they stay in place as long as the bank.
    const std::vector<float>& Clip(std::string_view name);
    bool Knows(std::string_view name) const;

  private:
    struct Entry {
        const char* name;
        std::vector<float> (*make)();
        std::unique_ptr<const std::vector<float>> samples;
    };
    Entry& Find(std::string_view name);

    std::vector<Entry> entries_; // fixed at construction; the last one is the blip
};

} // namespace dw
