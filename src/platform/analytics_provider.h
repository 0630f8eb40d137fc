#pragma once

#include <functional>
#include <string_view>

namespace dw {

class Log;

/// Outcome of an analytics provider's dependency check. Only Available lets events through.
enum class AnalyticsStatus : int {
    Available = 0,
    /// No folder could be named to keep the events in.
    NoStorageFolder = 1,
    /// The place the events are kept in cannot be created or written.
    StorageNotWritable = 2,
};

/// The status's own name, for messages ("Available", "StorageNotWritable").
const char* AnalyticsStatusName(AnalyticsStatus status);

/// Names of the events every provider knows beside the game's own.
struct AnalyticsEventNames {
    static constexpr std::string_view kEarnVirtualCurrency = "earn_virtual_currency";
    static constexpr std::string_view kSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr std::string_view kLevelUp = "level_up";
};

/// Where analytics events go. The game talks to it only through KestruneEventManager.
class AnalyticsProvider {
  public:
    using CheckDone = std::function<void(AnalyticsStatus)>;

    virtual ~AnalyticsProvider() = default;
    /// Starts checking (and where it can, fixing) what the provider needs, and returns at once.
    /// `done` is called once with the outcome, on any thread, possibly before this returns.
    virtual void CheckAndFixDependenciesAsync(CheckDone done) = 0;
    /// Records an event by name alone. Called on the frame thread after a successful check; never
    /// waits on a disk or a network.
    virtual void LogEvent(std::string_view name) = 0;
    /// Moves what the provider has to say (why its check failed, a write that failed) into the log.
    /// Called on the frame thread every frame, so it returns at once when there is nothing.
    virtual void TakeReports(Log& log) { (void)log; }
};

} // namespace dw
