/*
 * Turns the previous frame's game events into sounds through two tables, one of cues and one of
 * rules. BuildSoundCues creates the sources, registers each cue, then adds rules that refer to
 * cues by index. On each tick the component checks the sound setting, clears the per-frame marks
 * and tests every event against every rule. A match plays the cue's next source unless that cue
 * has already sounded in this tick.
 */
#include "content/sound_cues.h"

#include "content/sound_recipes.h"
#include "platform/preferences.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <iterator>
#include <string>

namespace dw {

std::size_t SoundCues::AddCue(std::vector<SoundSource*> sources) {
    cues_.push_back(Cue{std::move(sources)});
    return cues_.size() - 1;
}

void SoundCues::AddRule(std::string_view ev, std::string_view name, bool needsValue, std::size_t cue) {
    if (cue >= cues_.size()) {
        GetLog().Error("SoundCues: a rule for '" + std::string(ev) + "' names cue " + std::to_string(cue) +
                       " of " + std::to_string(cues_.size()) + "; add the cue first.");
        return;
    }
    rules_.push_back(Rule{ev, name, needsValue, cue});
}

bool SoundCues::SoundOn() const {
    return GetScene().Prefs().GetFloat(kSettingKey, 1.0f) > 0.0f;
}

// Sources take turns: with three, `next` runs 0, 1, 2, 0. The empty check must come first, since
// it guards both the index and the modulo by zero.
void SoundCues::Play(Cue& cue) {
    if (cue.played || cue.sources.empty()) {
        return;
    }
    cue.played = true;
    cue.sources[cue.next]->Play();
    cue.next = (cue.next + 1) % cue.sources.size();
}

void SoundCues::Tick(float /*dtSec*/) {
    const std::vector<GameEvent>& events = GetScene().Events().PreviousFrame();
    if (events.empty() || !SoundOn()) {
        return;
    }
    // Marks are cleared once per tick, before any matching, so a hazard and a torpedo explosion in
    // the same frame share one explosion sound. Clearing them inside the event loop would lose
    // that limit.
    for (Cue& cue : cues_) {
        cue.played = false;
    }
    for (const GameEvent& event : events) {
        for (const Rule& rule : rules_) {
            if (event.ev == rule.ev && (rule.name.empty() || event.name == rule.name) &&
                (!rule.needsValue || event.value > 0.0)) {
                // The search goes on after a match, so one event can play several different cues.
                Play(cues_[rule.cue]);
            }
        }
    }
}

namespace {

struct CueEntry {
    const char* clip;
    float volume;
    int sources; // more than one lets quick repeats overlap
};

// Modest volumes: a crash or explosion stands out, the climb that comes with
// every press stays in the background.
const CueEntry kCues[] = {
    {SoundNames::kCoin, 0.3f, 3},           {SoundNames::kExplosion, 0.45f, 2},
    {SoundNames::kCrash, 0.55f, 1},         {SoundNames::kClimb, 0.12f, 1},
    {SoundNames::kPickup, 0.35f, 1},        {SoundNames::kShieldUp, 0.4f, 1},
    {SoundNames::kShieldBreak, 0.45f, 1},   {SoundNames::kSpeed, 0.4f, 1},
    {SoundNames::kWave, 0.45f, 1},          {SoundNames::kRevive, 0.45f, 1},
    {SoundNames::kTorpedoWarning, 0.3f, 2}, {SoundNames::kTorpedoLaunch, 0.35f, 2},
    {SoundNames::kClick, 0.35f, 1},
};

// An empty `name` matches any object. The rules keep views of these strings, which works because
// they are literals.
struct RuleEntry {
    const char* ev;
    const char* name;
    bool needsValue;
    const char* clip;
};

// Every hazard touched explodes; the sonic wave's value 1 says it destroyed a hazard with its explosion.
const RuleEntry kRules[] = {
    {"coin", "", false, SoundNames::kCoin},
    {"hazard", "", false, SoundNames::kExplosion},
    {"torpedoExploded", "", false, SoundNames::kExplosion},
    {"waveDestroyed", "", true, SoundNames::kExplosion},
    {"crash", "", false, SoundNames::kCrash},
    {"climb", "", false, SoundNames::kClimb},
    {"pickupCollected", "", false, SoundNames::kPickup},
    {"powerUpBegin", "Shield", false, SoundNames::kShieldUp},
    {"shieldHit", "", false, SoundNames::kShieldBreak},
    {"powerUpBegin", "ExtraSpeed", false, SoundNames::kSpeed},
    {"waveLaunched", "", false, SoundNames::kWave},
    {"revive", "", false, SoundNames::kRevive},
    {"indicatorShown", "", false, SoundNames::kTorpedoWarning},
    {"torpedoLaunched", "", false, SoundNames::kTorpedoLaunch},
    {"button", "", false, SoundNames::kClick},
};

// The position in kCues doubles as the cue index, because BuildSoundCues adds cues in table order.
// An unknown clip yields the table's size, one past the last cue, which AddRule logs and rejects.
std::size_t CueOf(std::string_view clip) {
    for (std::size_t i = 0; i < std::size(kCues); ++i) {
        if (clip == kCues[i].clip) {
            return i;
        }
    }
    return std::size(kCues);
}

} // namespace

SoundCues& BuildSoundCues(Scene& scene) {
    SceneObject& sounds = scene.CreateObject("Sounds", "Manager");
    auto& cues = sounds.AddComponent<SoundCues>();
    for (const CueEntry& entry : kCues) {
        SceneObject& holder = scene.CreateObject(entry.clip, "Sound", &sounds);
        std::vector<SoundSource*> sources;
        for (int i = 0; i < entry.sources; ++i) {
            auto& source = holder.AddComponent<SoundSource>();
            source.clip = entry.clip;
            source.volume = entry.volume;
            sources.push_back(&source);
        }
        cues.AddCue(std::move(sources));
    }
    // Rules come after all cues, since AddRule refuses an index that has no cue yet.
    for (const RuleEntry& rule : kRules) {
        cues.AddRule(rule.ev, rule.name, rule.needsValue, CueOf(rule.clip));
    }
    return cues;
}

} // namespace dw
