/*
 * Gathers frame timings into two stores and turns either into a summary on request. Add feeds
 * both: a ring of the latest frames, which LastSecond walks backwards, and run-long totals with a
 * histogram of work times, which Whole reads. Because the histogram has a fixed size, the
 * whole-run median is rounded to a step, while the last second's median comes from the kept times
 * themselves.
 */
#include "backend/sdl/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace dw {

void FrameStats::Add(double workSec, double presentSec, double paintedPixels) {
    recent_[next_] = {workSec, presentSec, paintedPixels};
    next_ = (next_ + 1) % kRecentFrames;
    kept_ = std::min(kept_ + 1, kRecentFrames);
    // With 0.02 ms steps, 12.51 ms of work lands in step 625, which Whole reports as 625.5 * 0.02
    // = 12.51 ms. The range is tested while the value is still a double, since casting one that
    // does not fit is undefined; negative and NaN times go to the last step.
    const double step = std::floor(workSec * 1000.0 / kStepMs);
    ++steps_[step < static_cast<double>(kSteps - 1) && step >= 0.0 ? static_cast<std::size_t>(step)
                                                                   : kSteps - 1];
    if (frames_ == 0) {
        firstPresentSec_ = presentSec;
    }
    ++frames_;
    lastPresentSec_ = presentSec;
    worstSec_ = std::max(worstSec_, workSec);
    pixelSum_ += paintedPixels;
}

FrameSummary FrameStats::LastSecond() const {
    FrameSummary summary;
    if (kept_ == 0) {
        return summary;
    }
    // The frames of the last second, newest first, their times copied for the median.
    std::array<double, kRecentFrames> times;
    std::size_t count = 0;
    double pixels = 0.0;
    for (std::size_t i = 0; i < kept_; ++i) {
        // next_ is the slot to be written next, so the newest frame lies one before it. Adding
        // kRecentFrames first keeps the unsigned index from wrapping: next_ = 0 and i = 0 give
        // slot 1023.
        const Recent& frame = recent_[(next_ + kRecentFrames - 1 - i) % kRecentFrames];
        // The newest frame differs from itself by zero, so at least one frame is counted and the
        // divisions and indexing below hold.
        if (lastPresentSec_ - frame.presentSec >= 1.0) {
            break;
        }
        times[count++] = frame.workSec;
        pixels += frame.paintedPixels;
    }
    // For an even count this picks the upper of the two middle times: index 2 of 4.
    std::nth_element(times.begin(), times.begin() + count / 2, times.begin() + count);
    summary.frames = count;
    summary.framesPerSec = static_cast<double>(count);
    summary.medianMs = times[count / 2] * 1000.0;
    summary.worstMs = *std::max_element(times.begin(), times.begin() + count) * 1000.0;
    summary.paintedPixels = pixels / static_cast<double>(count);
    return summary;
}

FrameSummary FrameStats::Whole() const {
    FrameSummary summary;
    summary.frames = frames_;
    if (frames_ == 0) {
        return summary;
    }
    // Presents bound intervals, so 61 frames spanning one second make 60 per second; a single
    // frame spans nothing and gives 0.
    const double spanSec = lastPresentSec_ - firstPresentSec_;
    summary.framesPerSec = spanSec > 0.0 ? static_cast<double>(frames_ - 1) / spanSec : 0.0;
    std::uint64_t seen = 0;
    for (std::size_t step = 0; step < kSteps; ++step) {
        seen += steps_[step];
        if (seen * 2 > frames_) {
            summary.medianMs = (static_cast<double>(step) + 0.5) * kStepMs;
            break;
        }
    }
    summary.worstMs = worstSec_ * 1000.0;
    summary.paintedPixels = pixelSum_ / static_cast<double>(frames_);
    return summary;
}

} // namespace dw
