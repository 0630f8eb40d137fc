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
    /// The check reports success before frame `readyFrame` (frames count from 1), or at once when it
    /// starts in that frame or later: a check the game starts as its first frame runs can then succeed
    /// in that frame, as a real provider's fast check does (and a recorded run shows).
    explicit SimAnalyticsProvider(std::uint64_t readyFrame) : readyFrame_(readyFrame) {}

    void CheckAndFixDependenciesAsync(CheckDone done) override;
    void LogEvent(std::string_view name) override { events_.emplace_back(name); }

    /// Called before frame `frame` runs.
    void BeforeFrame(std::uint64_t frame);
    /// Every event logged, in order.
    const std::vector<std::string>& Events() const { return events_; }

  private:
    std::uint64_t readyFrame_;
    std::uint64_t frame_ = 0; // the frame running, or 0 before the first
    CheckDone done_;
    std::vector<std::string> events_;
};

} // namespace dw
