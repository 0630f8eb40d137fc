/*
 * Steps the runtime, sleeps out the rest of the frame's period, and measures the whole interval as
 * the next step's delta. Time is read and spent only through LoopClock, so another clock can drive
 * the loop.
 */
#include "backend/sdl/sdl_loop.h"

#include "platform/runtime.h"
#include "platform/scene.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace dw {

LoopClock LoopClock::Steady() {
    return LoopClock{
        [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        },
        [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }};
}

SdlLoop::SdlLoop(Runtime& runtime, LoopClock clock) : runtime_(runtime), clock_(std::move(clock)) {}

float SdlLoop::CapDelta(double measuredSec) {
    // Negated so that NaN also yields 0.
    if (!(measuredSec > 0.0)) {
        return 0.0f;
    }
    return measuredSec < kMaxDeltaSec ? static_cast<float>(measuredSec) : kMaxDeltaSec;
}

void SdlLoop::Run(std::uint64_t maxFrames) {
    Application& app = runtime_.GetScene().GetApp();
    // Evaluated anew at each use, so a changed target rate takes effect at once.
    const auto period = [&app] {
        return 1.0 / static_cast<double>(app.targetFrameRate > 0 ? app.targetFrameRate : kDefaultFrameRate);
    };
    double frameStart = clock_.nowSec();
    float dtSec = static_cast<float>(period());
    for (std::uint64_t frame = 0; frame < maxFrames && !app.quitRequested; ++frame) {
        runtime_.StepFrame(dtSec);
        if (afterFrame) {
            afterFrame();
        }
        if (app.quitRequested) {
            break;
        }
        const double spent = clock_.nowSec() - frameStart;
        if (spent < period()) {
            clock_.sleepSec(period() - spent);
        }
        // Read after the sleep, so oversleeping counts: 0.02 s passes through as it is, while 0.3
        // s is capped to 0.05.
        const double now = clock_.nowSec();
        dtSec = CapDelta(now - frameStart);
        frameStart = now;
    }
}

} // namespace dw
