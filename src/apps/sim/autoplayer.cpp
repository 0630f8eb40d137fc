/*
 * Plays the game as a person might, by looking at the scene each frame and answering with script
 * commands. Decide first notes screen and ad changes, then lets the plan for the current screen
 * queue intents, each with an earliest and a latest frame. If the front intent is due and possible
 * it takes the frame; otherwise the pilot steers. The flags for decisions already made keep a plan
 * from being drawn again every frame, and they are reset as a screen or ad appears. Choices here
 * come from one seeded generator, so the order of draws matters.
 */
#include "apps/sim/autoplayer.h"

#include "apps/sim/script_player.h"
#include "interface/gui_manager.h"
#include "platform/scene.h"
#include "progress/save_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace dw {

namespace {

/// The autoplayer's own generator is kept apart from the pilot's and from the scene's.
constexpr std::uint64_t kHabitsSeed = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t kPilotSeed = 0xbf58476d1ce4e5b9ull;

/// How often it does what a player does now and then.
constexpr float kShopVisitChance = 0.5f;
constexpr float kVideoChance = 0.5f;
constexpr float kPurchaseChance = 0.7f;
constexpr float kOfferChance = 0.8f;
constexpr float kReviveChance = 0.9f;
constexpr float kRetryChance = 0.7f;
/// How long the end screen may stay after the autoplayer's last press before it presses again.
constexpr float kTapAgainSec = 3.0f;
constexpr float kWatchToEndChance = 0.8f;
// A rate per second, multiplied by the frame's time step where it is used.
constexpr float kPausesPerSec = 1.0f / 60.0f;
/// It pauses only in calm water: no hazard this near ahead, in world units.
constexpr float kCalmUnits = 60.0f;
/// A rewarded clip lasts 6 s; a viewer who watches it to its end closes it a little later.
constexpr float kWatchedSec = 6.5f;

/// The shop's buttons, in ShopItemIndex order, and the start offer's.
constexpr std::array<const char*, ShopItemIndex::kCount> kBuyButtons = {"BuySpeed", "BuyShield",
                                                                        "BuySonicWave", "BuyRevive"};
constexpr std::array<const char*, 3> kOfferButtons = {"ExtraSpeedActivation", "ShieldActivation",
                                                      "SonicWaveActivation"};

} // namespace

Autoplayer::Autoplayer(Scene& scene, float skill, std::uint64_t seed)
    : scene_(scene), eyes_(scene), pilot_(skill, seed ^ kPilotSeed), random_(seed ^ kHabitsSeed) {
    view_.things.reserve(256);
    commands_.reserve(4);
    intents_.reserve(8);
}

std::uint64_t Autoplayer::FramesIn(float seconds) const {
    // Rounds up, so a wait is not cut short: 1 s at steps of 0.03 s is 34 frames. The step must be
    // above zero, and Decide sets it before any planning.
    return static_cast<std::uint64_t>(std::ceil(seconds / dtSec_));
}

bool Autoplayer::CanReach(const std::string& button) const {
    return ScriptPlayer::FindButtonPoint(scene_, button).has_value();
}

void Autoplayer::Press(ScriptAction action, const std::string& name) {
    ScriptCommand command;
    command.frame = frame_;
    command.action = action;
    command.name = name;
    if (action == ScriptAction::Key) {
        KeyFromName(name, command.key);
    }
    commands_.push_back(std::move(command));
}

void Autoplayer::Intend(const std::string& button, float thinkSec, float patienceSec) {
    // Thinking time counts from the previous intent's earliest frame, not from now, so a chain of
    // presses keeps its spacing. At frame 100 with 0.02 s steps, thinking times of 0.5 s and then
    // 1 s give frames 125 and 175.
    const std::uint64_t from = intents_.empty() ? frame_ : intents_.back().notBefore;
    const std::uint64_t notBefore = from + FramesIn(thinkSec);
    intents_.push_back({ScriptAction::Button, button, notBefore, notBefore + FramesIn(patienceSec)});
}

void Autoplayer::IntendEscape(float thinkSec) {
    Intend("Escape", thinkSec);
    // Queued as a button first to share the timing, then turned into a key, which CarryOutIntent
    // does not look for on the screen.
    intents_.back().action = ScriptAction::Key;
}

// The returned list is reused, so it holds only until the next call.
const std::vector<ScriptCommand>& Autoplayer::Decide(std::uint64_t frame, float dtSec) {
    frame_ = frame;
    dtSec_ = dtSec;
    commands_.clear();
    eyes_.Look(dtSec, view_);
    // This must run before the planning, which reads the flags it resets, and before the busy
    // check, so that no change is missed while waiting.
    NoteStateChange();
    if (frame_ < busyUntil_) {
        return commands_;
    }
    if (view_.adShowing) {
        PlanAd();
    } else if (view_.state == ScreenState::Menu) {
        PlanMenu();
    } else {
        PlanRun();
    }
    if (CarryOutIntent()) {
        return commands_;
    }
    const bool press = pilot_.Steer(view_, dtSec, held_);
    // Only a change of the held state becomes a command; holding on or staying released adds
    // nothing.
    if (press != held_) {
        Press(press ? ScriptAction::Press : ScriptAction::Release);
        held_ = press;
    }
    return commands_;
}

void Autoplayer::NoteStateChange() {
    // Ads are handled ahead of the state check below, since one can come and go while the screen
    // state stays the same.
    if (view_.adShowing != lastAdShowing_) {
        lastAdShowing_ = view_.adShowing;
        adPlanned_ = false;
        if (view_.adShowing) {
            adShownAt_ = frame_;
        } else {
            // Time under an ad does not use up the patience of a waiting plan: an ad from frame
            // 200 to 560 moves every queued intent by 360 frames.
            PutOffIntents(frame_ - adShownAt_);
        }
    }
    if (view_.state == lastState_) {
        return;
    }
    switch (view_.state) {
    case ScreenState::End:
        ++runsSeen_;
        endDecided_ = false;
        break;
    case ScreenState::Menu:
        menuPlanned_ = false;
        break;
    case ScreenState::Starting:
        // Reset at the start only, not on Running, so a run that is paused or revived does not get
        // a second offer decision.
        offerDecided_ = false;
        break;
    case ScreenState::Paused:
        pauseDecided_ = false;
        break;
    case ScreenState::Crashed:
        promptDecided_ = false;
        break;
    default:
        break;
    }
    lastState_ = view_.state;
}

void Autoplayer::PlanMenu() {
    // A queued plan is finished or given up before the menu is planned again.
    if (!intents_.empty()) {
        return;
    }
    if (!menuPlanned_) {
        menuPlanned_ = true;
        // One draw per arrival at the menu, and none before a run has ended.
        if (runsSeen_ > 0 && Chance(kShopVisitChance)) {
            PlanShopVisit();
        }
    }
    // A panel left open (a plan given up on half way) covers TAP TO PLAY: Escape goes back out of it.
    if (CanReach("PlayTriggerer")) {
        // When a shop visit was just planned, this press lands behind it in the queue and so
        // starts the run after the visit.
        Intend("PlayTriggerer", random_.Range(0.3f, 1.0f), 10.0f);
    } else if (view_.canClick) {
        IntendEscape(random_.Range(0.3f, 1.0f));
    }
}

void Autoplayer::PlanShopVisit() {
    ++tally_.shopVisits;
    Intend("MainArrow", random_.Range(0.3f, 0.8f));
    Intend("Shop", random_.Range(0.4f, 1.0f));
    if (Chance(kVideoChance)) {
        Intend("BuyAdvertisement", random_.Range(0.4f, 1.0f));
    }
    if (Chance(kPurchaseChance)) {
        const GUIManager& gui = *GUIManager::Instance();
        std::array<const char*, ShopItemIndex::kCount> affordable{};
        std::size_t count = 0;
        for (std::size_t item = 0; item < ShopItemIndex::kCount; ++item) {
            // Judged by the coins held while planning; a balance that changes before the press is
            // not looked at again.
            if (gui.shopPrices[item] <= SaveManager::GetCoins()) {
                affordable[count++] = kBuyButtons[item];
            }
        }
        if (count > 0) {
            // Only the first count slots are filled and the rest are null, so the drawn index must
            // stay below count.
            Intend(affordable[static_cast<std::size_t>(random_.Range(0, static_cast<int>(count)))],
                   random_.Range(0.5f, 1.5f));
        }
    }
    Intend("Back", random_.Range(0.5f, 1.5f));
    Intend("MainArrow", random_.Range(0.3f, 0.8f));
}

void Autoplayer::PlanRun() {
    // Drawn on every call, used or not. Moving it into a branch would shift all later draws for
    // the same seed.
    const float thinkSec = random_.Range(0.2f, 0.8f);
    switch (view_.state) {
    case ScreenState::Starting:
    case ScreenState::Running:
        if (!offerDecided_ && view_.canClick) {
            std::array<const char*, kOfferButtons.size()> offered{};
            std::size_t count = 0;
            for (const char* button : kOfferButtons) {
                if (CanReach(button)) {
                    offered[count++] = button;
                }
            }
            if (count > 0) {
                // Decided once a button is within reach, even when the draw then declines; until
                // that moment the check repeats each frame.
                offerDecided_ = true;
                if (Chance(kOfferChance)) {
                    Intend(offered[static_cast<std::size_t>(random_.Range(0, static_cast<int>(count)))],
                           thinkSec, 2.0f);
                }
            }
        }
        // The pause draw comes last, so it is made only in calm water with nothing queued. At 0.02
        // s steps the chance is 1 in 3000 per frame.
        if (view_.state == ScreenState::Running && intents_.empty() && CalmWater() &&
            Chance(kPausesPerSec * dtSec_)) {
            ++tally_.pauses;
            if (Chance(0.5f)) {
                Intend("PauseShowButton", thinkSec * 0.25f, 1.0f);
            } else {
                IntendEscape(thinkSec * 0.25f);
            }
        }
        break;
    case ScreenState::Paused:
        if (!pauseDecided_ && intents_.empty()) {
            pauseDecided_ = true;
            const float waitSec = random_.Range(0.5f, 2.5f);
            if (Chance(0.5f)) {
                Intend("Resume", waitSec);
            } else {
                IntendEscape(waitSec);
            }
        }
        break;
    case ScreenState::Crashed:
        // The flag stays unset until the button can be pressed, so a prompt that appears late is
        // still answered.
        if (!promptDecided_ && view_.canClick && CanReach("ReviveActivation")) {
            promptDecided_ = true;
            if (Chance(kReviveChance)) {
                Intend("ReviveActivation", thinkSec, 2.0f);
            }
        }
        break;
    case ScreenState::End:
        // A press the end screen let pass (a panel of it was still moving) is made again a while later,
        // as a player taps again.
        if (endDecided_ && intents_.empty() && frame_ >= lastPressAt_ + FramesIn(kTapAgainSec)) {
            // The choice is drawn afresh, so the second press may go to the other button.
            endDecided_ = false;
        }
        if (!endDecided_ && intents_.empty()) {
            endDecided_ = true;
            Intend(Chance(kRetryChance) ? "Retry" : "Home", random_.Range(0.8f, 2.0f), 10.0f);
        }
        break;
    default:
        break;
    }
}

bool Autoplayer::CalmWater() const {
    return std::none_of(view_.things.begin(), view_.things.end(), [this](const BotThing& thing) {
        // With the sub at 100, a hazard at 150 prevents a pause and one at 170 does not. Listed
        // hazards behind it give a negative distance and count as near.
        return thing.kind == BotThing::Kind::Hazard && thing.center.x - view_.subX < kCalmUnits;
    });
}

void Autoplayer::PlanAd() {
    if (adPlanned_) {
        return;
    }
    if (CanReach("VideoClose")) {
        // Set only once a close button is found, so an ad without one yet is looked at again in
        // the next frame.
        adPlanned_ = true;
        const bool watch = Chance(kWatchToEndChance);
        ++(watch ? tally_.videosWatched : tally_.videosClosedEarly);
        // The video is tallied when planned, not when closed. An early close comes within 5 s,
        // before the clip's 6 s are over.
        IntendFirst("VideoClose", watch ? kWatchedSec : random_.Range(0.5f, 5.0f));
    } else if (CanReach("InterstitialClose")) {
        adPlanned_ = true;
        IntendFirst("InterstitialClose", random_.Range(0.3f, 1.0f));
    }
}

void Autoplayer::IntendFirst(const std::string& button, float thinkSec) {
    // Timed from now and put at the front, so the ad is closed before the steps it interrupted.
    const std::uint64_t notBefore = frame_ + FramesIn(thinkSec);
    intents_.insert(intents_.begin(), {ScriptAction::Button, button, notBefore, notBefore + FramesIn(5.0f)});
}

void Autoplayer::PutOffIntents(std::uint64_t frames) {
    for (Intent& intent : intents_) {
        // Both ends move together, so each intent keeps the length of its window.
        intent.notBefore += frames;
        intent.giveUpAt += frames;
    }
}

bool Autoplayer::CarryOutIntent() {
    // The frame giveUpAt itself is still in time; an intent is dropped from the next one on.
    while (!intents_.empty() && frame_ > intents_.front().giveUpAt) {
        intents_.erase(intents_.begin());
    }
    if (intents_.empty()) {
        return false;
    }
    const Intent& intent = intents_.front();
    const bool button = intent.action == ScriptAction::Button;
    // Until its time has come and its button can be pressed, the run goes on being steered.
    if (frame_ < intent.notBefore || (button && !(view_.canClick && CanReach(intent.name)))) {
        return false;
    }
    // The steering press is let go before a button is pressed, as a finger is lifted first.
    if (held_) {
        Press(ScriptAction::Release);
        held_ = false;
        // The intent stays at the front, so its own press can follow in the next frame.
        return true;
    }
    Press(intent.action, intent.name);
    lastPressAt_ = frame_;
    // The intent is a reference into the queue, so it must be counted before the erase below.
    CountPress(intent);
    intents_.erase(intents_.begin());
    // The release comes in the next frame; nothing else is pressed until it has.
    busyUntil_ = frame_ + 2;
    // After a press at frame 100, Decide returns an empty list at 101 and acts again at 102.
    return true;
}

void Autoplayer::CountPress(const Intent& intent) {
    const std::string& name = intent.name;
    const bool offer = std::find(kOfferButtons.begin(), kOfferButtons.end(), name) != kOfferButtons.end();
    const bool purchase = std::find(kBuyButtons.begin(), kBuyButtons.end(), name) != kBuyButtons.end();
    // These count presses sent, not their effect, so a repeated Retry press is counted twice.
    tally_.offersTaken += offer ? 1 : 0;
    tally_.purchases += purchase ? 1 : 0;
    tally_.revivesTaken += name == "ReviveActivation" ? 1 : 0;
    tally_.retries += name == "Retry" ? 1 : 0;
    tally_.homes += name == "Home" ? 1 : 0;
}

} // namespace dw
