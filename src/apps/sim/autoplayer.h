#pragma once

#include "apps/sim/bot_pilot.h"
#include "apps/sim/bot_view.h"
#include "apps/sim/input_script.h"
#include "platform/random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class Scene;

/// What the autoplayer did, for the simulator's summary and the soak's figures.
struct BotTally {
    int pauses = 0;
    int shopVisits = 0;
    int videosWatched = 0;
    int videosClosedEarly = 0;
    int purchases = 0;
    int offersTaken = 0;
    int revivesTaken = 0;
    int retries = 0;
    int homes = 0;
};

/// Plays the game as a player would, through a player's input only: presses and releases at a point
/// no button covers, keys, and buttons pressed by name at their place on the screen, all as input
/// script commands, so a run it plays is an ordinary input-driven run and replays the same.
///
/// During a run its pilot (BotPilot) steers; it takes a start power-up when one is offered, a revive
/// when the prompt comes up, and pauses now and then. Between runs it uses the interface: on the end
/// screen it retries (closing the interstitial once its close button shows) or goes home; on the main
/// menu after a run it sometimes visits the shop, where it may watch a rewarded video (to its end, or
/// closed early) and buy what it can afford, then it presses TAP TO PLAY. Its choices come from its own
/// generator, seeded with the run's seed.
class Autoplayer {
  public:
    Autoplayer(Scene& scene, float skill, std::uint64_t seed);

    /// The input of frame `frame` (its step `dtSec`), decided from what the previous frame left on the
    /// screen; the commands are those of an input script for that frame.
    const std::vector<ScriptCommand>& Decide(std::uint64_t frame, float dtSec);
    const BotTally& Tally() const { return tally_; }

  private:
    /// A button (or a key) the autoplayer means to press, once it can be reached and its thinking time is
    /// over.
    struct Intent {
        ScriptAction action;
        std::string name;
        std::uint64_t notBefore;
        /// Frames it waits for the button before giving up.
        std::uint64_t giveUpAt;
    };

    void NoteStateChange();
    void PlanMenu();
    void PlanShopVisit();
    void PlanRun();
    void PlanAd();
    /// No hazard near ahead: a moment a player might pause in.
    bool CalmWater() const;
    /// Presses the first intent's button or key once its time has come; true when that took this frame's
    /// input (the steering press is let go first).
    bool CarryOutIntent();
    void Intend(const std::string& button, float thinkSec, float patienceSec = 5.0f);
    /// An intent put before all others (an ad's close button, which covers every other button).
    void IntendFirst(const std::string& button, float thinkSec);
    /// Moves every intent `frames` later: the ad that covered their buttons took that long.
    void PutOffIntents(std::uint64_t frames);
    /// A press of the key Escape, as an intent.
    void IntendEscape(float thinkSec);
    /// Counts what the press on `intent` was for.
    void CountPress(const Intent& intent);
    bool Chance(float probability) { return random_.Range(0.0f, 1.0f) < probability; }
    std::uint64_t FramesIn(float seconds) const;
    bool CanReach(const std::string& button) const;
    void Press(ScriptAction action, const std::string& name = {});

    Scene& scene_;
    BotEyes eyes_;
    BotPilot pilot_;
    Random random_;
    BotView view_;
    BotTally tally_;
    std::vector<ScriptCommand> commands_;
    std::vector<Intent> intents_;

    std::uint64_t frame_ = 0;
    /// Runs whose end screen the autoplayer has seen.
    int runsSeen_ = 0;
    float dtSec_ = 0.0f;
    ScreenState lastState_ = ScreenState::Menu;
    bool lastAdShowing_ = false;
    /// The steering press is held.
    bool held_ = false;
    /// Frames left in which nothing is pressed, after a button press (its release comes next frame).
    std::uint64_t busyUntil_ = 0;
    /// The frame in which the latest intent (a button or a key) was carried out.
    std::uint64_t lastPressAt_ = 0;
    /// Once per run, per menu visit, per prompt and per ad: whether that choice was made.
    bool offerDecided_ = false;
    bool menuPlanned_ = false;
    bool promptDecided_ = false;
    bool endDecided_ = false;
    bool pauseDecided_ = false;
    /// The frame in which the ad on the screen came up.
    std::uint64_t adShownAt_ = 0;
    bool adPlanned_ = false;
};

} // namespace dw
