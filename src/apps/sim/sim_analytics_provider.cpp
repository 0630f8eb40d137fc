/*
 * Holds back the success of a dependency check until a chosen frame, announced through
 * BeforeFrame.
 */
#include "apps/sim/sim_analytics_provider.h"

#include <utility>

namespace dw {

void SimAnalyticsProvider::CheckAndFixDependenciesAsync(CheckDone done) {
    // Frame 0 means no frame has begun, so a check made then waits.
    if (frame_ > 0 && frame_ >= readyFrame_) {
        done(AnalyticsStatus::Available);
        return;
    }
    done_ = std::move(done);
}

void SimAnalyticsProvider::BeforeFrame(std::uint64_t frame) {
    frame_ = frame;
    if (frame >= readyFrame_ && done_) {
        // Emptied before the call, so later frames do not report the same check again.
        const CheckDone done = std::move(done_);
        done_ = nullptr;
        done(AnalyticsStatus::Available);
    }
}

} // namespace dw
