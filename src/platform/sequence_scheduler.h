#pragma once

#include "platform/sequence.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace dw {

class Log;
class SequenceScheduler;
class Time;

/// Book-keeping of one running sequence. Records are pooled and pointer-stable.
struct SequenceRecord {
    Sequence::Handle handle{};
    SequenceScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::string_view name; // empty when started by reference
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    PauseAwareWait* pauseWait = nullptr;
    std::uint64_t waitStamp = 0;   // phase counter when the wait was issued
    std::uint64_t issuedFrame = 0; // frame in which the wait was issued
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    bool queued = false; // in the scheduler's order list
};

/// Owns every running sequence of a scene and resumes them at the two points
/// of the frame that have waiting sequences: after the component ticks, and
/// after drawing. Sequences resume in the order they were started.
class SequenceScheduler {
  public:
    SequenceScheduler(Log& log, const Time& time);
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    /// Makes room for `count` sequences running at once, so that starting that many allocates nothing.
    void Reserve(std::size_t count);
    /// Starts `sequence` on `owner` and runs its first step before returning.
    /// `name` must outlive the sequence (a literal or a registered name).
    void Start(Component& owner, Sequence sequence, std::string_view name = {});
    /// Stops every sequence of `owner` started under `name`.
    void StopNamed(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(const Component& owner, std::string_view name) const;
    std::size_t RunningCount() const;
    std::size_t RunningCount(const Component& owner) const;
    /// Calls `visit(owner, name)` for every sequence that runs and has not been asked to stop, in no
    /// particular order; `name` is empty for one started by reference.
    template <class Visit> void ForEachRunning(Visit&& visit) const {
        for (const auto& record : records_) {
            if (record->handle && !record->stopRequested) {
                visit(static_cast<const Component&>(*record->owner), record->name);
            }
        }
    }

    /// Frame step 4: sequences waiting one frame, N seconds or a pause-aware wait.
    void ResumeTimed();
    /// Frame step 6: sequences waiting for the end of the frame.
    void ResumeEndOfFrame();
    /// Stops everything (scene teardown).
    void StopEverything();

    // Used by the awaitables.
    void Suspend(SequenceRecord& record, WaitKind kind);
    Log& GetLog() { return log_; }
    const Time& GetTime() const { return time_; }

  private:
    SequenceRecord& Acquire();
    void Resume(SequenceRecord& record);
    void AfterResume(SequenceRecord& record);
    void Finish(SequenceRecord& record);
    void Stop(SequenceRecord& record);
    bool IsDue(SequenceRecord& record, WaitKind phase);
    void ResumePhase(WaitKind phase);
    void Compact();

    Log& log_;
    const Time& time_;
    std::vector<std::unique_ptr<SequenceRecord>> records_;
    std::vector<SequenceRecord*> free_;
    std::vector<SequenceRecord*> order_; // suspended sequences, in start order
    std::uint64_t phaseStamp_ = 1;
    bool needsCompact_ = false;
};

} // namespace dw
