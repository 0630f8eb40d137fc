#include "apps/sim/sim_analytics_provider.h"

#include <utility>

namespace dw {

void SimAnalyticsProvider::BeforeFrame(std::uint64_t frame) {
    if (frame >= readyFrame_ && done_) {
        const CheckDone done = std::move(done_);
        done_ = nullptr;
        done(AnalyticsStatus::Available);
    }
}

} // namespace dw
