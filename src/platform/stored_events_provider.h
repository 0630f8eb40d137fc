#pragma once

#include "platform/analytics_provider.h"
#include "platform/log.h"
#include "platform/text_storage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// What the stored events provider needs from its app.
struct StoredEventsSettings {
    /// The newest events are kept under this key, the older ones under it with ".1" added.
    std::string key = "deepwake.events";
    /// Before a line would take the newest events past this size (in bytes), they move to the older key
    /// (replacing what it held), so the two never hold much more than twice this.
    std::size_t maxBytes = 64 * 1024;
    /// Milliseconds since 1970-01-01 00:00 UTC.
    std::function<std::int64_t()> nowMs;
    /// Written with every event, so the events of one launch can be told apart.
    std::string sessionId;
};

/// The game's analytics provider where there are no files to append to (the browser): each event is one
/// JSON line (AnalyticsEventLine) added to a text kept in a TextStorage. The storage answers at once, so
/// everything runs on the caller's thread and the check reports before it returns. The check is ready
/// when the storage can be written, and fails with StorageNotWritable and a line saying why when it
/// cannot (a browser with its storage switched off). A full storage first gives up the older events;
/// when even that leaves no room, events are dropped, with one warning until a write succeeds again.
class StoredEventsProvider final : public AnalyticsProvider {
  public:
    /// `storage` outlives the provider.
    StoredEventsProvider(TextStorage& storage, StoredEventsSettings settings);

    void CheckAndFixDependenciesAsync(CheckDone done) override;
    void LogEvent(std::string_view name) override;
    void TakeReports(Log& log) override;

    std::string OlderKey() const { return settings_.key + ".1"; }

  private:
    /// Moves the newest events to the older key, replacing the older ones.
    void MoveToOlder();
    /// Writes the newest events with `line` added.
    bool Append(const std::string& line, std::string& problem);
    /// Writes `text` under `key`; when the storage is full, drops the older events and tries once more.
    bool WriteMakingRoom(const std::string& key, const std::string& text, std::string& problem);

    TextStorage& storage_;
    const StoredEventsSettings settings_;
    /// The newest events as the storage holds them.
    std::string newest_;
    bool available_ = false;
    bool writeFaultReported_ = false;
    std::vector<LogLine> reports_;
};

} // namespace dw
