#pragma once

#include "run/screen_state.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dw {

class PowerUp;
class Scene;
class SceneObject;
class Torpedo;

/// A broken invariant: the frame it was found in, which one, and what was seen.
class InvariantBroken : public std::runtime_error {
  public:
    InvariantBroken(std::uint64_t frame, std::string invariant, const std::string& detail);
    std::uint64_t frame;
    std::string invariant;
};

/// Empty when the preferences file at `path` reads back whole and holds the balance `balance`; otherwise
/// what is wrong with it.
std::string SavedFileFault(const std::string& path, std::int32_t balance);

/// What the checks have covered so far, for the simulator's summary.
struct CheckTally {
    std::uint64_t framesChecked = 0;
    /// Checks made (each invariant counts once for each time it was checked).
    std::uint64_t checks = 0;
    /// Saves whose file was read back and parsed.
    std::uint64_t savesReadBack = 0;
    /// Frames of steady play whose heap allocations were counted.
    std::uint64_t steadyFrames = 0;
    /// The most timed sequences that ran at once.
    std::size_t peakSequences = 0;
};

/// The invariants of the game that hold through any input, checked after each frame of a headless run
/// (--check): every pooled object in exactly one of its pool's two lists; every running timed sequence
/// owned by a component on an active object (switching an object off is how its owner stops them), and
/// no more of them than a bound; no heap allocation in the frame's step during steady play; the distance
/// never decreasing within a run; the balance equal to the start balance plus what the trace's events
/// show banked and paid by videos, less what they show spent; and after every save, the preferences
/// file parseable and holding that balance. It reads the scene and never changes it.
class InvariantCheck {
  public:
    /// The pools' members are taken from `scene` as it stands (after its first frame).
    explicit InvariantCheck(Scene& scene);

    /// Checks the frame the scene has just run; `stepAllocations` is the number of heap allocations made
    /// during its step, or nothing when they are not counted. Throws InvariantBroken.
    void AfterFrame(std::uint64_t frame, const std::uint64_t* stepAllocations);
    const CheckTally& Tally() const { return tally_; }
    /// The first of the frame's checks alone: every pooled object in exactly one of its pool's two lists.
    /// Throws InvariantBroken naming the pool.
    void CheckPools(std::uint64_t frame);

    /// The most timed sequences that may run at once.
    static constexpr std::size_t kMaxSequences = 1000;
    /// The game's pools (timed sequences, their frames) grow to the most that play needs at once and then
    /// allocate no more: play is steady once the session has run this long in all, and the run has been
    /// running for a while without a stop, in seconds of play.
    static constexpr double kWarmUpSec = 60.0;
    static constexpr double kSteadyInRunSec = 2.0;

  private:
    void CheckSequences(std::uint64_t frame);
    void CheckAllocations(std::uint64_t frame, ScreenState state, const std::uint64_t* stepAllocations);
    void CheckDistance(std::uint64_t frame, ScreenState state);
    void CheckBalance(std::uint64_t frame);
    void CheckSavedFile(std::uint64_t frame);
    void Fail(std::uint64_t frame, const char* invariant, const std::string& detail) const;

    Scene& scene_;
    std::vector<SceneObject*> far_, middle_, near_, groups_;
    std::vector<PowerUp*> pickups_;
    std::vector<Torpedo*> torpedoes_;
    /// The balance at the start, and what the events have banked, paid and spent since.
    std::int64_t startBalance_ = 0;
    std::int64_t earned_ = 0;
    std::int64_t paid_ = 0;
    std::int64_t spent_ = 0;
    /// The balance those events give, kept within the range the game keeps it in.
    std::int32_t expected_ = 0;
    float lastDistance_ = 0.0f;
    bool inRun_ = false;
    /// Seconds of running play in the session, and since the run last came to be running.
    double runningSec_ = 0.0;
    double runningInARowSec_ = 0.0;
    CheckTally tally_;
};

} // namespace dw
