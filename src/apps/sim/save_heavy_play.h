#pragma once

#include <cstdint>
#include <random>

namespace dw {

class SimRun;

/// Plays run after run so that saves come often, for the kill test: starts a run as soon as the menu is
/// up, steers at random while the submarine runs (seeded, so the same seed plays the same runs), and
/// after each end screen (which banks the run's coins, stores a new best distance and commits the
/// missions) buys a power-up in the shop, or spends one when the coins do not reach, and retries.
class SaveHeavyPlay {
  public:
    explicit SaveHeavyPlay(std::uint64_t seed) : random_(seed) {}

    /// Called after each frame of the run.
    void AfterFrame(SimRun& run);

  private:
    void Steer(SimRun& run, bool running);
    void BetweenRuns(SimRun& run);

    std::mt19937_64 random_;
    bool started_ = false;
    bool pressed_ = false;
};

} // namespace dw
