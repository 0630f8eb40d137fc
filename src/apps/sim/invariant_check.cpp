/*
 * Checks a running scene after each frame against rules that should hold whatever the input, and
 * throws InvariantBroken at the first one that does not. The constructor records the members of
 * each pool and the starting balance; AfterFrame then compares the scene's present lists,
 * sequences, distance, balance and saved file with that record. Some checks carry state from frame
 * to frame, such as the seconds of running play, the last distance and the balance built up from
 * events. AfterFrame therefore has to be called once for each frame, in order: a skipped frame
 * loses its events, and a repeated one counts them twice.
 */
#include "apps/sim/invariant_check.h"

#include "level/level_generator.h"
#include "level/power_up_main.h"
#include "level/torpedo_main.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/preferences.h"
#include "platform/prefs_file.h"
#include "platform/scene.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"

#include <algorithm>
#include <string_view>

namespace dw {

namespace {

/// The balance's key in the preferences file.
constexpr std::string_view kCoinsKey = "Coin ammount";

/// Empty when every member is in exactly one of the two lists (`inPlay` may hold other kinds too);
/// otherwise what is wrong. With `whole`, the two lists hold the members and nothing else.
template <class T>
std::string PoolFault(const std::vector<T*>& members, const std::vector<T*>& idle,
                      const std::vector<T*>& inPlay, bool whole) {
    // The count of members below cannot see an entry that is not a member; the sizes can. With 5
    // members, 3 idle and 3 in play, the fault reads "6 list entries for 5 members".
    if (whole && idle.size() + inPlay.size() != members.size()) {
        return std::to_string(idle.size() + inPlay.size()) + " list entries for " +
               std::to_string(members.size()) + " members";
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        // A count of 0 means the member was lost from both lists, and 2 or more that it is listed
        // twice, be it in one list or across both.
        const auto count = std::count(idle.begin(), idle.end(), members[i]) +
                           std::count(inPlay.begin(), inPlay.end(), members[i]);
        if (count != 1) {
            return "member " + std::to_string(i) + " is in " + std::to_string(count) + " lists";
        }
    }
    return {};
}

/// What the game does now and then in a run, apart from its steady play: a mission completed (its
/// notice, its analytics event), progress saved, an ad asked of the ad provider (again, after a failed
/// load). Each makes its texts and requests as it comes.
bool OneOffInFrame(const std::vector<GameEvent>& events) {
    constexpr std::string_view kOneOffs[] = {"missionComplete", "notice",      "save",     "analyticsEvent",
                                             "missionsSaved",   "adRequested", "adFailed", "adLoaded"};
    return std::any_of(events.begin(), events.end(), [&](const GameEvent& event) {
        return std::find(std::begin(kOneOffs), std::end(kOneOffs), event.ev) != std::end(kOneOffs);
    });
}

/// A run is on from its start to its end screen: its distance counts up.
bool InRun(ScreenState state) {
    // Every other state counts as in a run, so a state added to ScreenState does too unless it is
    // named here.
    return state != ScreenState::Menu && state != ScreenState::Starting;
}

} // namespace

std::string SavedFileFault(const std::string& path, std::int32_t balance) {
    const PrefsFile file = ReadPrefsFile(path);
    if (file.status != PrefsFile::Status::Loaded) {
        return path + " cannot be read back after a save: " +
               (file.problem.empty() ? std::string("it is missing") : file.problem);
    }
    const auto coins = file.values.find(kCoinsKey);
    // get_if gives null when the stored value is not an int, so a balance of the wrong type is
    // reported as "none", just like a missing one.
    const int* saved = coins == file.values.end() ? nullptr : std::get_if<int>(&coins->second);
    if (saved == nullptr || *saved != balance) {
        return "the file holds the balance " + (saved == nullptr ? std::string("none") : std::to_string(*saved)) +
               ", the game " + std::to_string(balance);
    }
    return {};
}

// The base class is initialised before the members, so the message is built from `which` before it
// is moved into `invariant`.
InvariantBroken::InvariantBroken(std::uint64_t frameNumber, std::string which, const std::string& detail)
    : std::runtime_error(which + ": " + detail), frame(frameNumber), invariant(std::move(which)) {}

// The member lists are copies of raw pointers, so the pooled objects must outlive this check. The
// near pieces and obstacle groups are taken from their idle lists alone and must all be idle at
// this point: one already in activeElements would be filed under the middle layer by the tag test
// below.
InvariantCheck::InvariantCheck(Scene& scene) : scene_(scene) {
    scene.MakeCurrent();
    const LevelGenerator& level = *LevelGenerator::Instance();
    far_ = level.secondLayer;
    middle_ = level.thirdLayer;
    // The scene's start has placed its first far and middle pieces.
    for (SceneObject* piece : level.activeElements) {
        (piece->Tag() == "SecondLayer" ? far_ : middle_).push_back(piece);
    }
    near_ = level.fourthLayer;
    groups_ = level.obstacles;
    pickups_ = level.powerUpMain->inactive;
    pickups_.insert(pickups_.end(), level.powerUpMain->activated.begin(), level.powerUpMain->activated.end());
    torpedoes_ = level.torpedoMain->inactive;
    torpedoes_.insert(torpedoes_.end(), level.torpedoMain->activated.begin(),
                      level.torpedoMain->activated.end());
    startBalance_ = SaveManager::GetCoins();
    expected_ = SaveManager::GetCoins();
}

void InvariantCheck::Fail(std::uint64_t frame, const char* invariant, const std::string& detail) const {
    throw InvariantBroken(frame, invariant, detail);
}

// The first broken invariant throws, so the checks after it do not run and the frame is not added
// to framesChecked.
void InvariantCheck::AfterFrame(std::uint64_t frame, const std::uint64_t* stepAllocations) {
    scene_.MakeCurrent();
    const ScreenState state = LevelManager::Instance()->State();
    CheckPools(frame);
    CheckSequences(frame);
    CheckAllocations(frame, state, stepAllocations);
    CheckDistance(frame, state);
    CheckBalance(frame);
    CheckSavedFile(frame);
    ++tally_.framesChecked;
}

void InvariantCheck::CheckPools(std::uint64_t frame) {
    const LevelGenerator& level = *LevelGenerator::Instance();
    struct Pool {
        const char* name;
        std::string fault;
    };
    // The four layer and obstacle pools share activeElements, so their sizes cannot be compared
    // and `whole` is false. Pickups and torpedoes have an active list of their own.
    const Pool pools[] = {
        {"far layer", PoolFault(far_, level.secondLayer, level.activeElements, false)},
        {"middle layer", PoolFault(middle_, level.thirdLayer, level.activeElements, false)},
        {"near layer", PoolFault(near_, level.fourthLayer, level.activeElements, false)},
        {"obstacle groups", PoolFault(groups_, level.obstacles, level.activeElements, false)},
        {"pickups", PoolFault(pickups_, level.powerUpMain->inactive, level.powerUpMain->activated, true)},
        {"torpedoes", PoolFault(torpedoes_, level.torpedoMain->inactive, level.torpedoMain->activated, true)},
    };
    for (const Pool& pool : pools) {
        if (!pool.fault.empty()) {
            Fail(frame, "pool", std::string(pool.name) + ": " + pool.fault);
        }
    }
    ++tally_.checks;
}

void InvariantCheck::CheckSequences(std::uint64_t frame) {
    std::size_t running = 0;
    const Component* stray = nullptr;
    std::string_view strayName;
    scene_.Sequences().ForEachRunning([&](const Component& owner, std::string_view name) {
        ++running;
        // Only the first stray is kept, and it is reported once the walk over the sequences is
        // done.
        if (stray == nullptr && !owner.Object().ActiveInHierarchy()) {
            stray = &owner;
            strayName = name;
        }
    });
    if (stray != nullptr) {
        Fail(frame, "sequences",
             "a sequence " +
                 (strayName.empty() ? std::string("started by reference") : std::string(strayName)) +
                 " runs on " + stray->Object().Name() + ", which is switched off");
    }
    // The peak is taken before the limit is tested, so it includes a count that breaks the limit.
    // Exactly kMaxSequences still passes.
    tally_.peakSequences = std::max(tally_.peakSequences, running);
    if (running > kMaxSequences) {
        Fail(frame, "sequences", std::to_string(running) + " sequences run at once");
    }
    ++tally_.checks;
}

void InvariantCheck::CheckAllocations(std::uint64_t frame, ScreenState state,
                                      const std::uint64_t* stepAllocations) {
    const double dt = scene_.GetTime().DeltaTime();
    const bool running = state == ScreenState::Running;
    // Both clocks advance before the early return, so they stay right in frames that are not
    // judged. runningSec_ adds up over the whole session, while any frame that is not Running sets
    // runningInARowSec_ back to 0. At 0.02 s a frame, a resumed run is judged again after about
    // 100 frames.
    runningSec_ += running ? dt : 0.0;
    runningInARowSec_ = running ? runningInARowSec_ + dt : 0.0;
    if (stepAllocations == nullptr || runningSec_ < kWarmUpSec || runningInARowSec_ < kSteadyInRunSec ||
        OneOffInFrame(scene_.Events().Frame())) {
        return;
    }
    if (*stepAllocations != 0) {
        Fail(frame, "allocation",
             std::to_string(*stepAllocations) + " heap allocations in a frame of steady play");
    }
    ++tally_.steadyFrames;
    ++tally_.checks;
}

void InvariantCheck::CheckDistance(std::uint64_t frame, ScreenState state) {
    const float distance = LevelGenerator::Instance()->distance;
    const bool inRun = InRun(state);
    // inRun_ still holds the previous frame's answer here. Both frames must be in a run, so a drop
    // from 850 m to 0 passes when a Menu or Starting frame lies between the two runs. An unchanged
    // distance passes as well.
    if (inRun && inRun_ && distance < lastDistance_) {
        Fail(frame, "distance",
             "fell from " + std::to_string(lastDistance_) + " m to " + std::to_string(distance) +
                 " m in a run");
    }
    inRun_ = inRun;
    lastDistance_ = distance;
    ++tally_.checks;
}

// Starting from 100, a bank of 30 and a purchase of 50 give an expected balance of 80. The
// comparison is made in frames without such events too, so a balance that changes with no event to
// explain it is caught.
void InvariantCheck::CheckBalance(std::uint64_t frame) {
    for (const GameEvent& event : scene_.Events().Frame()) {
        const auto value = static_cast<std::int64_t>(event.value);
        const std::int64_t change = event.ev == "bank" || event.ev == "rewardPaid" ? value
                                    : event.ev == "purchase"                        ? -value
                                                                                    : 0;
        // These totals serve the message only and are not limited, so once the balance has hit the
        // top of its range they need not add up to expected_.
        earned_ += event.ev == "bank" ? value : 0;
        paid_ += event.ev == "rewardPaid" ? value : 0;
        spent_ += event.ev == "purchase" ? value : 0;
        // The game's balance stops at the top of its range rather than wrap; so does the expected one.
        expected_ = SaturatingAdd(expected_, change);
    }
    if (SaveManager::GetCoins() != expected_) {
        Fail(frame, "balance",
             "the balance is " + std::to_string(SaveManager::GetCoins()) + ", the trace gives " +
                 std::to_string(startBalance_) + " + " + std::to_string(earned_) + " banked + " +
                 std::to_string(paid_) + " paid - " + std::to_string(spent_) +
                 " spent = " + std::to_string(expected_));
    }
    ++tally_.checks;
}

void InvariantCheck::CheckSavedFile(std::uint64_t frame) {
    const auto& events = scene_.Events().Frame();
    if (std::none_of(events.begin(), events.end(),
                     [](const GameEvent& event) { return event.ev == "save"; })) {
        return;
    }
    // The file is read only after WaitForSaves, so that a write still under way is not taken for a
    // fault. A frame that returns here adds nothing to the tally.
    Preferences& prefs = scene_.Prefs();
    // A save that failed (a full disk) is reported by the store itself; the file then holds the last one.
    if (!prefs.WritesAllowed() || !prefs.WaitForSaves()) {
        return;
    }
    // CheckBalance has already matched GetCoins with the events of this frame, so the file is held
    // to a balance that has itself been checked.
    const std::string fault = SavedFileFault(prefs.FilePath(), SaveManager::GetCoins());
    if (!fault.empty()) {
        Fail(frame, "saved file", fault);
    }
    ++tally_.savesReadBack;
    ++tally_.checks;
}

} // namespace dw
