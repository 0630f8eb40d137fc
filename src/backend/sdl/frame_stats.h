#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dw {

/// What the frame statistics say of a stretch of frames.
struct FrameSummary {
    std::uint64_t frames = 0;
    double framesPerSec = 0.0;
    double medianMs = 0.0;
    double worstMs = 0.0;
    double paintedPixels = 0.0; // per frame, on average
};

/// Frame times and painted pixels, for the F3 overlay (the last second) and the
/// summary at exit (the whole run). A frame's time is its work, from its input
/// to its present, without the wait for the next frame; frames per second count
/// the presents. Fixed storage: adding a frame never allocates.
class FrameStats {
  public:
    /// Frames kept for the last second: enough for 1000 frames per second.
    static constexpr std::size_t kRecentFrames = 1024;
    /// The whole run's times are kept as counts in steps of kStepMs up to kSteps steps; longer
    /// frames count in the last step (their worst is kept exactly).
    static constexpr double kStepMs = 0.02;
    static constexpr std::size_t kSteps = 10000;

    /// A frame that took `workSec` of work and was presented at `presentSec` (a steady clock).
    void Add(double workSec, double presentSec, double paintedPixels);
    /// The frames presented in the second before the latest one.
    FrameSummary LastSecond() const;
    /// Every frame added.
    FrameSummary Whole() const;

  private:
    struct Recent {
        double workSec;
        double presentSec;
        double paintedPixels;
    };
    std::array<Recent, kRecentFrames> recent_{};
    std::size_t next_ = 0;
    std::size_t kept_ = 0;
    std::array<std::uint32_t, kSteps> steps_{};
    std::uint64_t frames_ = 0;
    double firstPresentSec_ = 0.0;
    double lastPresentSec_ = 0.0;
    double worstSec_ = 0.0;
    double pixelSum_ = 0.0;
};

} // namespace dw
