#pragma once

#include <cstdint>
#include <functional>
#include <limits>

namespace dw {

class Runtime;

/// The clock a frame loop paces itself by.
struct LoopClock {
    std::function<double()> nowSec;
    std::function<void(double)> sleepSec;

    /// The steady wall clock and a real sleep.
    static LoopClock Steady();
};

/// Runs a scene's frames in real time: each frame gets the time measured since
/// the previous one, capped so that a stall (a dragged window, a slow disk)
/// cannot move objects far enough to pass the swept contacts; between frames
/// it sleeps to the app's target frame rate.
class SdlLoop {
  public:
    static constexpr float kMaxDeltaSec = 1.0f / 20.0f;
    static constexpr int kDefaultFrameRate = 60;

    SdlLoop(Runtime& runtime, LoopClock clock);

    /// Called after every frame's step (a trace recorder, for one).
    std::function<void()> afterFrame;

    /// Runs frames until the app asks to quit, at most `maxFrames` of them.
    void Run(std::uint64_t maxFrames = std::numeric_limits<std::uint64_t>::max());
    /// The delta a frame gets for `measuredSec` between frames: not negative, at most kMaxDeltaSec.
    static float CapDelta(double measuredSec);

  private:
    Runtime& runtime_;
    LoopClock clock_;
};

} // namespace dw
