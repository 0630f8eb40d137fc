#pragma once

#include "platform/analytics_provider.h"
#include "platform/log.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dw {

/// What the event file provider needs from its app: the folder, the size at which the file is
/// rotated, the clock that stamps events and the launch's session id.
struct EventFileSettings {
    /// Folder of the events file; empty when no folder could be named (the check then fails).
    std::string folder;
    /// The file is moved aside as "events.jsonl.1" (replacing the older one) before a line would take it
    /// past this size, so the two files together never hold much more than twice this.
    std::uintmax_t maxFileBytes = 1u << 20;
    /// Milliseconds since 1970-01-01 00:00 UTC.
    std::function<std::int64_t()> nowMs;
    /// Written with every event, so the events of one launch can be told apart.
    std::string sessionId;
};

/// The game's own analytics provider: appends one JSON line per event,
/// {"name": ..., "timestamp": "2025-01-31T12:00:00.250Z", "session": ...}, to "events.jsonl" in its
/// folder. The dependency check (creating the folder, opening the file for appending) and every write
/// run on one worker thread, so the frame never waits on the disk.
class EventFileProvider final : public AnalyticsProvider {
  public:
    static constexpr const char* kFileName = "events.jsonl";

    /// $XDG_STATE_HOME/deepwake when XDG_STATE_HOME is an absolute path, else $HOME/.local/state/deepwake
    /// when HOME is one; empty when neither is.
    static std::string StateFolder(const char* xdgStateHome, const char* home);
    /// StateFolder of this process's environment.
    static std::string DefaultFolder();

    explicit EventFileProvider(EventFileSettings settings);
    EventFileProvider(const EventFileProvider&) = delete;
    EventFileProvider& operator=(const EventFileProvider&) = delete;
    /// Writes every event it was given, then stops its worker.
    ~EventFileProvider() override;

    /// Starts the worker; a second call does nothing.
    void CheckAndFixDependenciesAsync(CheckDone done) override;
    /// Stamps the event and hands it to the worker.
    void LogEvent(std::string_view name) override;
    void TakeReports(Log& log) override;

    std::string FilePath() const;

  private:
    struct Pending {
        std::string name;
        std::int64_t timeMs;
    };

    void Work(const CheckDone& done);
    /// Creates the folder and opens the file; on failure reports why.
    AnalyticsStatus Open();
    /// Opens the file for appending; 0, or the error (a negative one when it is not a regular file).
    int OpenFile();
    void Write(const Pending& event);
    /// Moves the full file aside as "events.jsonl.1" and opens a fresh one (or, after a failed open, tries
    /// the open again); 0, or the error.
    int Rotate();
    /// One line for a failed write; more failures go unreported until a write succeeds.
    void ReportWriteFault(const std::string& what, int error);
    void Report(LogLevel level, std::string text);

    const EventFileSettings settings_;
    std::thread worker_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Pending> queue_;
    std::vector<LogLine> reports_;
    bool stopping_ = false;
    /// Lets TakeReports return without the lock when there is nothing to report.
    std::atomic<bool> hasReports_{false};

    // The worker's own.
    int fd_ = -1;
    std::uintmax_t fileBytes_ = 0;
    bool writeFaultReported_ = false;
};

} // namespace dw
