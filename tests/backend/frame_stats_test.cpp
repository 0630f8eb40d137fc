/*
 * Feeds frames with known work times, clock times and pixel counts into FrameStats, and compares
 * the summaries of the last second and of the whole run with figures worked out by hand.
 */
#include "backend/sdl/frame_stats.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(FrameStatsTest, TheLastSecondHoldsTheFramesPresentedWithinIt) {
    FrameStats stats;
    // 150 frames 10 ms apart; the work of frame i takes (i % 10 + 1) ms, frame 140 takes 30 ms.
    for (int i = 0; i < 150; ++i) {
        const double workMs = i == 140 ? 30.0 : static_cast<double>(i % 10 + 1);
        stats.Add(workMs / 1000.0, 0.01 * i, i < 100 ? 1000.0 : 3000.0);
    }
    const FrameSummary last = stats.LastSecond();
    // The newest frame is at 1.49 s, so the frames from 0.50 s on count.
    EXPECT_EQ(last.frames, 100u);
    EXPECT_DOUBLE_EQ(last.framesPerSec, 100.0);
    EXPECT_NEAR(last.medianMs, 6.0, 1.0);
    EXPECT_DOUBLE_EQ(last.worstMs, 30.0);
    // 50 frames of 1000 pixels and 50 of 3000 average 2000.
    EXPECT_DOUBLE_EQ(last.paintedPixels, 2000.0) << "frames 50 to 149";
}

TEST(FrameStatsTest, TheWholeRunHasItsMedianWorstAndRate) {
    FrameStats stats;
    EXPECT_EQ(stats.Whole().frames, 0u);
    for (int i = 0; i < 1001; ++i) {
        const double workSec = i % 100 == 0 ? 0.5 : 0.004;
        stats.Add(workSec, i / 50.0, 10.0);
    }
    const FrameSummary whole = stats.Whole();
    EXPECT_EQ(whole.frames, 1001u);
    // 1001 frames have 1000 gaps of 20 ms between them, so the rate is 1000 / 20 s = 50.
    EXPECT_NEAR(whole.framesPerSec, 50.0, 1e-9);
    EXPECT_NEAR(whole.medianMs, 4.0, FrameStats::kStepMs);
    EXPECT_DOUBLE_EQ(whole.worstMs, 500.0) << "longer than the steps reach, yet kept exactly";
    EXPECT_DOUBLE_EQ(whole.paintedPixels, 10.0);
}

} // namespace
} // namespace dw
