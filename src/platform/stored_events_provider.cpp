/*
 * Records analytics events as lines of text in a key-value storage, with one newer and one older
 * batch. CheckAndFixDependenciesAsync has to come first: it sets available_ and loads newest_, and
 * LogEvent does nothing until then. Each event rewrites the whole newest text, after MoveToOlder
 * if it would grow too large. Faults wait in reports_ until TakeReports passes them to the log.
 */
#include "platform/stored_events_provider.h"

#include "platform/analytics_event_line.h"

#include <utility>

namespace dw {

StoredEventsProvider::StoredEventsProvider(TextStorage& storage, StoredEventsSettings settings)
    : storage_(storage), settings_(std::move(settings)) {}

void StoredEventsProvider::CheckAndFixDependenciesAsync(CheckDone done) {
    // A key of its own shows that the storage takes writes, whatever the events' keys hold.
    const std::string probeKey = settings_.key + ".check";
    std::string problem;
    available_ = storage_.Write(probeKey, "1", problem);
    if (available_) {
        storage_.Remove(probeKey);
        // Events that cannot be read back are written over: they are analytics, not progress.
        std::string readProblem;
        // Picks up the events of earlier launches, which the first Append would otherwise replace.
        newest_ = storage_.Read(settings_.key, readProblem).value_or("");
    } else {
        reports_.push_back(LogLine{LogLevel::Error, "Analytics: cannot write " + storage_.Describe() + " (" +
                                                        problem + "); nothing is recorded"});
    }
    // Called last, so a callback that logs an event at once finds available_ and newest_ set.
    done(available_ ? AnalyticsStatus::Available : AnalyticsStatus::StorageNotWritable);
}

void StoredEventsProvider::LogEvent(std::string_view name) {
    if (!available_) {
        return;
    }
    const std::string line = AnalyticsEventLine(name, settings_.nowMs(), settings_.sessionId);
    // With maxBytes at 65536, 65500 bytes held and a line of 40 make 65540, so the batch moves
    // first. An empty batch never moves, so a single oversized line does not push out the older
    // events.
    if (!newest_.empty() && newest_.size() + line.size() > settings_.maxBytes) {
        MoveToOlder();
    }
    std::string problem;
    if (!Append(line, problem)) {
        if (!writeFaultReported_) {
            writeFaultReported_ = true;
            reports_.push_back(
                LogLine{LogLevel::Warning, "Analytics: cannot write " + storage_.Describe() + " (" + problem +
                                               "); events are dropped until a write succeeds"});
        }
        return;
    }
    writeFaultReported_ = false;
}

void StoredEventsProvider::TakeReports(Log& log) {
    for (const LogLine& line : reports_) {
        log.Write(line.level, line.text);
    }
    reports_.clear();
}

void StoredEventsProvider::MoveToOlder() {
    std::string problem;
    WriteMakingRoom(OlderKey(), newest_, problem);
    newest_.clear();
}

bool StoredEventsProvider::Append(const std::string& line, std::string& problem) {
    // Built apart from newest_, so a refused line is not carried into the next attempt.
    std::string text = newest_ + line;
    if (!WriteMakingRoom(settings_.key, text, problem)) {
        return false;
    }
    newest_ = std::move(text);
    return true;
}

bool StoredEventsProvider::WriteMakingRoom(const std::string& key, const std::string& text,
                                           std::string& problem) {
    // Tried before anything is removed, so the older events are given up only after a refusal.
    if (storage_.Write(key, text, problem)) {
        return true;
    }
    // A full storage: the older events make room for the newer ones.
    storage_.Remove(OlderKey());
    return storage_.Write(key, text, problem);
}

} // namespace dw
