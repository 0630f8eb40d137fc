/*
 * Checks how the SDL loop turns clock readings into frame deltas and sleeps, without any real
 * waiting. One test calls the capping function directly; the other runs whole frames over the
 * headless backend, with a LoopClock whose two callbacks share one fake time. A component advances
 * that time to imitate work and the sleep callback advances it again, so the next delta contains
 * both.
 */
#include "backend/headless/headless_backend.h"
#include "backend/sdl/sdl_loop.h"
#include "platform/scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace dw {
namespace {

TEST(SdlLoopTest, CapDeltaKeepsDeltasBetweenZeroAndOneTwentieth) {
    struct DeltaCase {
        double measured;
        float expected;
    };
    // NaN has its own row because it compares false with everything, so a cap built from plain
    // comparisons can let it through.
    const DeltaCase kCases[] = {
        {1.0 / 60.0, 1.0f / 60.0f},
        {0.05, 0.05f},
        {0.3, 1.0f / 20.0f},
        {-0.01, 0.0f},
        {0.0, 0.0f},
        {std::numeric_limits<double>::quiet_NaN(), 0.0f},
        {std::numeric_limits<double>::infinity(), 1.0f / 20.0f},
    };
    for (const DeltaCase& c : kCases) {
        SCOPED_TRACE(c.measured);
        EXPECT_FLOAT_EQ(SdlLoop::CapDelta(c.measured), c.expected);
    }
}

// Notes each frame's delta; in frame 3 the game "stalls" for 0.4 s of fake time.
class StallingTicker : public Component {
  public:
    StallingTicker(double& fakeNow, std::vector<float>& deltas) : fakeNow_(fakeNow), deltas_(deltas) {}
    void Tick(float dtSec) override {
        deltas_.push_back(dtSec);
        // Work takes 4 ms, so at 50 frames per second 16 ms remain to sleep. The 0.4 s of frame 3
        // leaves nothing to sleep and appears in frame 4's delta, deltas[3].
        fakeNow_ += GetScene().GetTime().FrameCount() == 3 ? 0.4 : 0.004;
        if (GetScene().GetTime().FrameCount() == 6) {
            GetScene().GetApp().quitRequested = true;
        }
    }

  private:
    double& fakeNow_;
    std::vector<float>& deltas_;
};

TEST(SdlLoopTest, MeasuredDeltasAreCappedAndShortFramesSleepToTheTargetRate) {
    Scene scene;
    HeadlessBackend backend;
    Runtime runtime(scene, backend);
    double fakeNow = 100.0;
    std::vector<float> deltas;
    std::vector<double> sleeps;
    scene.CreateObject("Ticker").AddComponent<StallingTicker>(fakeNow, deltas);
    scene.GetApp().targetFrameRate = 50;
    LoopClock clock{[&] { return fakeNow; },
                    [&](double seconds) {
                        sleeps.push_back(seconds);
                        fakeNow += seconds;
                    }};
    // The limit of 100 is a backstop: the ticker asks to quit in frame 6.
    SdlLoop(runtime, clock).Run(100);

    ASSERT_EQ(deltas.size(), 6u); // stopped by the quit request
    EXPECT_FLOAT_EQ(deltas[0], 0.02f);
    EXPECT_NEAR(deltas[1], 0.02f, 1e-6);
    EXPECT_NEAR(deltas[2], 0.02f, 1e-6);
    EXPECT_FLOAT_EQ(deltas[3], SdlLoop::kMaxDeltaSec); // the stall
    EXPECT_NEAR(deltas[4], 0.02f, 1e-6);
    ASSERT_EQ(sleeps.size(), 4u); // not after the stall, nor after the quit
    for (const double s : sleeps) {
        EXPECT_NEAR(s, 0.016, 1e-9);
    }
}

} // namespace
} // namespace dw
