#include "apps/sim/bot_pilot.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {

/// How far ahead a pilot looks, in seconds: from the least skilled to the best.
constexpr float kShortestHorizonSec = 0.5f;
constexpr float kLongestHorizonSec = 2.0f;
/// The berth kept from hazards, in world units, on top of the hull's own size; below 0 the pilot
/// misjudges how close it may pass.
constexpr float kNarrowestMargin = -0.6f;
constexpr float kWidestMargin = 0.3f;
/// A pilot of skill 0 notices things only this many units after they come into sight.
constexpr float kLatestSightUnits = 40.0f;
/// Lapses of attention per second of play at skill 0 (none at skill 1), and how long one lasts.
constexpr float kLapsesPerSec = 1.0f;
constexpr float kShortestLapseSec = 0.1f;
constexpr float kLongestLapseSec = 0.5f;
/// Changes of the press per second of the random pilot.
constexpr float kRandomChangesPerSec = 8.0f;
/// Heights the plans make for: this far inside the limits, this far apart.
constexpr float kTargetInset = 1.5f;
constexpr float kTargetStep = 2.0f;

/// What a plan is worth: meeting a hazard outweighs everything, later meetings less so.
constexpr float kWreck = -1.0e6f;
constexpr float kShieldBreak = -1.0e5f;
constexpr float kLaterMeetingPerFrame = 100.0f;
constexpr float kCoin = 2.0f;
constexpr float kPickup = 40.0f;
/// Below this separation from a hazard the berth costs, growing with the square of the shortfall.
constexpr float kComfortUnits = 3.0f;
constexpr float kCrowdingPerSec = 20.0f;
/// A little is paid for ending far from mid-water (where every way is open) and for changing plans.
constexpr float kOffCentrePerUnit = 0.2f;
constexpr float kKeepPlan = 1.0f;
constexpr float kChangePlan = 0.5f;
/// Plans that change target part way change at these parts of the horizon, to one of a coarser ladder
/// of heights; only pilots of this skill or more make them.
constexpr float kChangeAt[] = {0.25f, 0.5f};
constexpr float kSecondTargetStep = 5.0f;
constexpr float kBranchingSkill = 0.5f;

} // namespace

BotPilot::BotPilot(float skill, std::uint64_t seed)
    : skill_(std::clamp(skill, 0.0f, 1.0f)),
      margin_(kNarrowestMargin + (kWidestMargin - kNarrowestMargin) * skill_), random_(seed) {
    meetings_.reserve(2048);
    meetingsFrom_.reserve(256);
    trunk_.taken.reserve(128);
    branch_.taken.reserve(128);
}

bool BotPilot::SteerAtRandom(float dtSec, bool held) {
    return random_.Range(0.0f, 1.0f) < kRandomChangesPerSec * dtSec ? !held : held;
}

bool BotPilot::Steer(const BotView& view, float dtSec, bool held) {
    if (!view.controlsOn || view.state != ScreenState::Running) {
        lapseFrames_ = 0;
        return false;
    }
    if (skill_ <= 0.0f) {
        return SteerAtRandom(dtSec, held);
    }
    if (lapseFrames_ > 0) {
        --lapseFrames_;
        return held;
    }
    if (random_.Range(0.0f, 1.0f) < (1.0f - skill_) * kLapsesPerSec * dtSec) {
        lapseFrames_ = static_cast<int>(random_.Range(kShortestLapseSec, kLongestLapseSec) / dtSec);
        return held;
    }
    const float horizon = kShortestHorizonSec + (kLongestHorizonSec - kShortestHorizonSec) * skill_;
    const int frames = std::max(1, static_cast<int>(horizon / dtSec));
    FindMeetings(view, dtSec, frames);

    const Motion start{view.subY, view.subSpeed, view.climbing, held};
    float bestScore = -INFINITY;
    float bestTarget = lastTarget_;
    // Plans that hold one target first; only when none of them keeps clear, plans that change target
    // part way as well, which cost many more steps.
    for (const bool branch : {false, true}) {
        for (float target = view.bottom - kTargetInset;
             target <= view.top + kTargetInset + 0.5f * kTargetStep; target += kTargetStep) {
            const float score = BestPlanFrom(view, dtSec, frames, start, target, branch) +
                                (target == lastTarget_ ? kKeepPlan : 0.0f);
            if (score > bestScore) {
                bestScore = score;
                bestTarget = target;
            }
        }
        if (bestScore > kShieldBreak * 0.5f || skill_ < kBranchingSkill) {
            break;
        }
    }
    lastTarget_ = bestTarget;
    return PressFor(view, start, bestTarget);
}

void BotPilot::FindMeetings(const BotView& view, float dtSec, int frames) {
    meetings_.clear();
    meetingsFrom_.assign(static_cast<std::size_t>(frames) + 1, 0);
    thingsMet_ = 0;
    const float noticed = view.visibleRight - kLatestSightUnits * (1.0f - skill_);
    // Counted first per frame, then filled in place, so the meetings of a frame lie together.
    for (int pass = 0; pass < 2; ++pass) {
        int index = 0;
        for (const BotThing& thing : view.things) {
            if (thing.center.x - thing.half.x > noticed) {
                continue;
            }
            const float reach = thing.half.x + view.hullHalf.x + margin_ + kComfortUnits;
            bool met = false;
            for (int frame = 0; frame < frames; ++frame) {
                const float x = PlaceAt(view, thing, static_cast<float>(frame + 1) * dtSec);
                if (std::fabs(x - view.subX) >= reach) {
                    if (met) {
                        break;
                    }
                    continue;
                }
                met = true;
                if (pass == 0) {
                    ++meetingsFrom_[static_cast<std::size_t>(frame) + 1];
                } else {
                    meetings_[static_cast<std::size_t>(meetingsFrom_[static_cast<std::size_t>(frame)]++)] = {
                        &thing, index, x};
                }
            }
            index += met ? 1 : 0;
        }
        thingsMet_ = index;
        if (pass == 0) {
            for (int frame = 0; frame < frames; ++frame) {
                meetingsFrom_[static_cast<std::size_t>(frame) + 1] +=
                    meetingsFrom_[static_cast<std::size_t>(frame)];
            }
            meetings_.resize(static_cast<std::size_t>(meetingsFrom_.back()));
        }
    }
    // The fill moved each start to the next frame's; put them back.
    for (int frame = frames; frame > 0; --frame) {
        meetingsFrom_[static_cast<std::size_t>(frame)] = meetingsFrom_[static_cast<std::size_t>(frame) - 1];
    }
    meetingsFrom_[0] = 0;
}

float BotPilot::PlaceAt(const BotView& view, const BotThing& thing, float t) {
    if (thing.withLevel && view.extraSpeedLeftSec > 0.0f && t > view.extraSpeedLeftSec) {
        // Extra Speed ends on the way: the level goes back to its usual pace.
        return thing.center.x - thing.speedX * view.extraSpeedLeftSec -
               view.usualLevelSpeed * (t - view.extraSpeedLeftSec);
    }
    return thing.center.x - thing.speedX * std::max(t - thing.startsInSec, 0.0f);
}

float BotPilot::Separation(const BotView& view, const BotThing& thing, float x, float y, float within) {
    const float dx = std::fabs(x - view.subX) - view.hullHalf.x;
    const float dy = std::fabs(y - thing.center.y) - view.hullHalf.y;
    if (thing.radius <= 0.0f) {
        return std::max(dx - thing.half.x, dy - thing.half.y);
    }
    const float outX = std::max(dx, 0.0f);
    const float outY = std::max(dy, 0.0f);
    const float reach = thing.radius + within;
    const float squared = outX * outX + outY * outY;
    return squared >= reach * reach ? within : std::sqrt(squared) - thing.radius;
}

void BotPilot::Roll(const BotView& view, float dtSec, float target, int from, int to,
                    Rollout& rollout) const {
    Motion& motion = rollout.motion;
    for (int frame = from; frame < to && !rollout.wrecked; ++frame) {
        Advance(view, dtSec, PressFor(view, motion, target), motion);
        const float t = static_cast<float>(frame + 1) * dtSec;
        const int end = meetingsFrom_[static_cast<std::size_t>(frame) + 1];
        for (int m = meetingsFrom_[static_cast<std::size_t>(frame)]; m < end; ++m) {
            const Meeting& meeting = meetings_[static_cast<std::size_t>(m)];
            const BotThing& thing = *meeting.thing;
            char& taken = rollout.taken[static_cast<std::size_t>(meeting.index)];
            if (taken != 0) {
                continue;
            }
            const float separation = Separation(view, thing, meeting.x, motion.y, kComfortUnits);
            if (thing.kind != BotThing::Kind::Hazard) {
                if (separation < 0.0f) {
                    taken = 1;
                    rollout.score += thing.kind == BotThing::Kind::Coin ? kCoin : kPickup;
                }
            } else if (t < view.extraSpeedLeftSec) {
                continue;
            } else if (separation < margin_) {
                rollout.score =
                    (view.shield ? kShieldBreak : kWreck) + kLaterMeetingPerFrame * static_cast<float>(frame);
                rollout.wrecked = true;
                break;
            } else if (separation < kComfortUnits) {
                const float shortfall = kComfortUnits - separation;
                rollout.score -= shortfall * shortfall * kCrowdingPerSec * dtSec;
            }
        }
    }
}

float BotPilot::FinalScore(const BotView& view, const Rollout& rollout) const {
    if (rollout.wrecked) {
        return rollout.score;
    }
    return rollout.score - kOffCentrePerUnit * std::fabs(rollout.motion.y - 0.5f * (view.top + view.bottom));
}

float BotPilot::BestPlanFrom(const BotView& view, float dtSec, int frames, const Motion& start, float first,
                             bool branch) {
    trunk_.motion = start;
    trunk_.score = 0.0f;
    trunk_.wrecked = false;
    trunk_.taken.assign(static_cast<std::size_t>(thingsMet_), 0);
    float best = -INFINITY;
    int from = 0;
    if (branch) {
        for (const float split : kChangeAt) {
            const int at = static_cast<int>(static_cast<float>(frames) * split);
            Roll(view, dtSec, first, from, at, trunk_);
            from = at;
            if (trunk_.wrecked) {
                break;
            }
            for (float second = view.bottom - kTargetInset; second <= view.top + kTargetInset;
                 second += kSecondTargetStep) {
                branch_ = trunk_;
                Roll(view, dtSec, second, at, frames, branch_);
                best = std::max(best, FinalScore(view, branch_) - kChangePlan);
            }
        }
    }
    Roll(view, dtSec, first, from, frames, trunk_);
    return std::max(best, FinalScore(view, trunk_));
}

bool BotPilot::PressFor(const BotView& view, const Motion& motion, float target) {
    if (target > view.top) {
        return true;
    }
    if (target < view.bottom) {
        return false;
    }
    // Climb while the height still to go exceeds the distance a full dive would need to stop.
    const float stopping = motion.speed * std::fabs(motion.speed) / (2.0f * view.acceleration);
    return target - motion.y > stopping;
}

void BotPilot::Advance(const BotView& view, float dtSec, bool press, Motion& motion) {
    // A press turns the submarine upward unless it is at its top limit; a release turns it down unless
    // it is at its bottom limit.
    if (press != motion.held) {
        motion.held = press;
        if (press ? view.top - motion.y > 0.0f : motion.y - view.bottom > 0.0f) {
            motion.climbing = press;
        }
    }
    const float y = motion.y;
    const float belowTop = view.top - y;
    const float aboveBottom = y - view.bottom;
    const float topLimit = view.acceleration * belowTop / view.edgeZone;
    const float bottomLimit = view.acceleration * (view.bottom - y) / view.edgeZone;
    // In an edge zone the speed is eased towards 0 at the limit; the zone ahead is tested first.
    if (motion.climbing) {
        motion.speed += dtSec * view.acceleration;
        if (belowTop < view.edgeZone) {
            motion.speed = std::min(motion.speed, topLimit);
        } else if (aboveBottom < view.edgeZone) {
            motion.speed = std::max(motion.speed, bottomLimit);
        }
    } else {
        motion.speed -= dtSec * view.acceleration;
        if (aboveBottom < view.edgeZone) {
            motion.speed = std::max(motion.speed, bottomLimit);
        } else if (belowTop < view.edgeZone) {
            motion.speed = std::min(motion.speed, topLimit);
        }
    }
    motion.y += motion.speed * dtSec;
}

} // namespace dw
