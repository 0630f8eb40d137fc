#pragma once

#include <cstdint>

namespace dw {

/// Game time: advanced only by the runtime, once per frame, by the frame's delta.
class Time {
  public:
    float DeltaTime() const { return deltaSec_; }
    /// Seconds of game time since the scene's first frame began.
    double Clock() const { return clockSec_; }
    std::uint64_t FrameCount() const { return frame_; }

    void Advance(float dtSec) {
        deltaSec_ = dtSec;
        clockSec_ += dtSec;
        ++frame_;
    }

  private:
    float deltaSec_ = 0.0f;
    double clockSec_ = 0.0;
    std::uint64_t frame_ = 0;
};

} // namespace dw
