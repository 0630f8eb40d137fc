#pragma once

#include "apps/sim/bot_view.h"
#include "platform/random.h"

#include <cstdint>
#include <vector>

namespace dw {

/// The autoplayer's hands on the controls during a run: each frame it says whether the press is held.
///
/// At skill 1 it looks ahead along its path: it tries a set of plans (climb, dive, or make for one of
/// a ladder of heights and hold it there), follows the submarine's motion through each over the next
/// moments, and keeps the plan that meets no hazard, keeps the widest berth and takes the most coins
/// and pickups. Lower skills look less far ahead, keep a narrower berth, notice hazards later and now
/// and then let their attention lapse; skill 0 presses and releases at random.
class BotPilot {
  public:
    /// `skill` from 0 to 1; the pilot's own choices come from a generator seeded with `seed`.
    BotPilot(float skill, std::uint64_t seed);

    /// True when the press should be held in the coming frame of `dtSec`; `held` says whether it is
    /// held now.
    bool Steer(const BotView& view, float dtSec, bool held);

  private:
    /// Something level with the hull in one frame of the horizon, and where it is then.
    struct Meeting {
        const BotThing* thing;
        /// Its place among the things met, for the coins and pickups a plan takes.
        int index;
        float x;
    };
    /// The submarine's height, speed and heading, and the press, in the pilot's model of its motion.
    struct Motion {
        float y;
        float speed;
        bool climbing;
        bool held;
    };
    /// A plan followed up to some frame: where the submarine is, what the plan is worth so far, and
    /// whether it met a hazard. `taken` marks the coins and pickups it took.
    struct Rollout {
        Motion motion;
        float score = 0.0f;
        bool wrecked = false;
        std::vector<char> taken;
    };

    bool SteerAtRandom(float dtSec, bool held);
    /// Collects, frame by frame, what comes level with the hull within `frames`.
    void FindMeetings(const BotView& view, float dtSec, int frames);
    /// Follows `rollout` from frame `from` to frame `to`, making for `target` (holding the press or
    /// letting go for targets past the limits); it stops at a hazard met.
    void Roll(const BotView& view, float dtSec, float target, int from, int to, Rollout& rollout) const;
    /// What a plan that ends with `rollout` is worth.
    float FinalScore(const BotView& view, const Rollout& rollout) const;
    /// The best score of the plans that make for `first`, at once or after a change of target part way.
    float BestPlanFrom(const BotView& view, float dtSec, int frames, const Motion& start, float first,
                       bool branch);
    /// Where `thing` is `t` seconds from now (its x).
    static float PlaceAt(const BotView& view, const BotThing& thing, float t);
    /// How far the hull at height `y` is from `thing` at `x`: below 0 when they overlap; `within` when
    /// it is that far or more.
    static float Separation(const BotView& view, const BotThing& thing, float x, float y, float within);
    /// One frame of the submarine's motion, as the game moves it.
    static void Advance(const BotView& view, float dtSec, bool press, Motion& motion);
    /// The press that brings the submarine to rest at `target` soonest.
    static bool PressFor(const BotView& view, const Motion& motion, float target);

    float skill_;
    float margin_;
    Random random_;
    float lastTarget_ = 0.0f;
    /// Frames left of a lapse of attention, during which the press stays as it is.
    int lapseFrames_ = 0;
    /// The meetings of frame k are meetings_[meetingsFrom_[k]] up to meetings_[meetingsFrom_[k + 1]].
    std::vector<Meeting> meetings_;
    std::vector<int> meetingsFrom_;
    int thingsMet_ = 0;
    /// Plans followed part way, from which others branch.
    Rollout trunk_;
    Rollout branch_;
};

} // namespace dw
