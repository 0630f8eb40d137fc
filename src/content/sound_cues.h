#pragma once

#include "platform/component.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace dw {

class Scene;
class SoundSource;

/// Plays the game's sound effects from its game events, so that no game logic
/// needs to know about sound. Every frame it reads the whole of the previous
/// frame's events (GameEvents::PreviousFrame, which also holds the events of
/// end-of-frame sequences and of the time between frames), and plays the cue
/// of every event that matches a rule, each cue at most once a frame. The
/// saved sound setting is the player's one sound switch: with "MusicVolume"
/// at 0 it plays nothing. It reads the setting and never writes it.
class SoundCues : public Component {
  public:
    /// The preferences key of the player's sound setting (above 0: on; on when never saved).
    static constexpr const char* kSettingKey = "MusicVolume";

    /// Adds a cue played by `sources` in turn, so that quick repeats overlap; returns its index.
    std::size_t AddCue(std::vector<SoundSource*> sources);
    /// Event `ev` plays cue `cue`: only for an event of object name `name`
    /// (empty: any name), and with `needsValue` only for a value above 0.
    /// The names must outlive the component (literals).
    void AddRule(std::string_view ev, std::string_view name, bool needsValue, std::size_t cue);

    void Tick(float dtSec) override;

  private:
    struct Cue {
        std::vector<SoundSource*> sources;
        std::size_t next = 0;
        bool played = false; // in this frame
    };
    struct Rule {
        std::string_view ev;
        std::string_view name;
        bool needsValue;
        std::size_t cue;
    };
    bool SoundOn() const;
    void Play(Cue& cue);

    std::vector<Cue> cues_;
    std::vector<Rule> rules_;
};

/// Creates the object "Sounds" with the effects' sound sources and their cues.
SoundCues& BuildSoundCues(Scene& scene);

} // namespace dw
