#pragma once

#include "platform/analytics_provider.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw {

/// The analytics provider of headless and fixed-step runs. Its dependency check succeeds on the frame
/// thread before a fixed frame, so the moment analytics becomes ready, and with it the trace, does not
/// depend on thread timing; the events are kept in memory and nothing is written.
class SimAnalyticsProvider final : public AnalyticsProvider {
  public:
    /// The check reports success before frame `readyFrame` (frames count from 1), or before the first
    /// frame after it is started when it starts later.
    explicit SimAnalyticsProvider(std::uint64_t readyFrame) : readyFrame_(readyFrame) {}

    void CheckAndFixDependenciesAsync(CheckDone done) override { done_ = std::move(done); }
    void LogEvent(std::string_view name) override { events_.emplace_back(name); }

    /// Called before frame `frame` runs.
    void BeforeFrame(std::uint64_t frame);
    /// Every event logged, in order.
    const std::vector<std::string>& Events() const { return events_; }

  private:
    std::uint64_t readyFrame_;
    CheckDone done_;
    std::vector<std::string> events_;
};

} // namespace dw
