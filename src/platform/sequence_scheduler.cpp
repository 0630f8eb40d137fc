/*
 * Runs sequences by resuming each one when its wait is due. Starting one runs it at once up to its
 * first wait; from then on it keeps a place in the resume order, and two phases, one for timed
 * waits and one for the end of a frame, walk that order. Records are recycled: a finished one that
 * was queued leaves the order in a later clean-up and is then free for a new sequence.
 */
#include "platform/sequence_scheduler.h"

#include "platform/log.h"
#include "platform/time.h"

#include <algorithm>

namespace dw {

SequenceScheduler::SequenceScheduler(Log& log, const Time& time) : log_(log), time_(time) {
    records_.reserve(64);
    free_.reserve(64);
    order_.reserve(64);
}

SequenceScheduler::~SequenceScheduler() {
    StopEverything();
}

void SequenceScheduler::Reserve(std::size_t count) {
    records_.reserve(count);
    free_.reserve(count);
    order_.reserve(count);
    while (records_.size() < count) {
        records_.push_back(std::make_unique<SequenceRecord>());
        free_.push_back(records_.back().get());
    }
}

// Records are allocated one by one, so the pointers held by promises and by both lists stay valid
// as the pool grows.
SequenceRecord& SequenceScheduler::Acquire() {
    SequenceRecord* record = nullptr;
    if (!free_.empty()) {
        record = free_.back();
        free_.pop_back();
    } else {
        records_.push_back(std::make_unique<SequenceRecord>());
        record = records_.back().get();
        // A record sits at most once in either list, so with this room made now, queueing or
        // freeing one later need not allocate.
        if (free_.capacity() < records_.size()) {
            free_.reserve(records_.capacity());
        }
        if (order_.capacity() < records_.size()) {
            order_.reserve(records_.capacity());
        }
    }
    *record = SequenceRecord{};
    record->scheduler = this;
    return *record;
}

void SequenceScheduler::Start(Component& owner, Sequence sequence, std::string_view name) {
    Sequence::Handle handle = sequence.Release();
    if (!handle) {
        log_.Error("StartSequence: the sequence is empty (already started or moved from); create a new one "
                   "to start.");
        return;
    }
    SequenceRecord& record = Acquire();
    record.handle = handle;
    record.owner = &owner;
    record.name = name;
    // Must come before the first resume, because the waits reach their record through the promise.
    handle.promise().record = &record;
    Resume(record);
}

void SequenceScheduler::Resume(SequenceRecord& record) {
    record.wait = WaitKind::None;
    record.running = true;
    record.handle.resume();
    record.running = false;
    AfterResume(record);
}

void SequenceScheduler::AfterResume(SequenceRecord& record) {
    if (record.handle.done() || record.stopRequested) {
        Finish(record);
        return;
    }
    // Queued once and kept in place through later waits. A sequence started inside another's first
    // step suspends first, so it stands ahead of it.
    if (!record.queued) {
        record.queued = true;
        order_.push_back(&record);
    }
}

void SequenceScheduler::Finish(SequenceRecord& record) {
    if (record.handle) {
        Sequence::Handle handle = record.handle;
        // Cleared before the destroy, which runs the destructors of the coroutine's locals: a
        // StopAll from one of them then skips this record.
        record.handle = {};
        handle.destroy();
    }
    record.finished = true;
    // A phase may be walking the order by index, so a queued record is only marked here and
    // Compact frees it.
    if (record.queued) {
        needsCompact_ = true;
    } else {
        free_.push_back(&record);
    }
}

void SequenceScheduler::Stop(SequenceRecord& record) {
    if (record.finished) {
        return;
    }
    if (record.running) {
        // It is executing right now (it stopped itself, or something it called
        // did): it ends at its next suspension instead of being torn down mid-step.
        record.stopRequested = true;
        return;
    }
    Finish(record);
}

void SequenceScheduler::StopNamed(const Component& owner, std::string_view name) {
    if (name.empty()) {
        return;
    }
    for (auto& record : records_) {
        if (record->handle && record->owner == &owner && record->name == name) {
            Stop(*record);
        }
    }
}

void SequenceScheduler::StopAll(const Component& owner) {
    for (auto& record : records_) {
        if (record->handle && record->owner == &owner) {
            Stop(*record);
        }
    }
}

bool SequenceScheduler::IsRunning(const Component& owner, std::string_view name) const {
    for (const auto& record : records_) {
        // One asked to stop no longer counts, though it may still be finishing its step.
        if (record->handle && !record->stopRequested && record->owner == &owner && record->name == name) {
            return true;
        }
    }
    return false;
}

std::size_t SequenceScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [](const auto& record) {
        return record->handle && !record->stopRequested;
    }));
}

std::size_t SequenceScheduler::RunningCount(const Component& owner) const {
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const auto& record) {
        return record->handle && !record->stopRequested && record->owner == &owner;
    }));
}

void SequenceScheduler::Suspend(SequenceRecord& record, WaitKind kind) {
    record.wait = kind;
    record.waitStamp = phaseStamp_;
    record.issuedFrame = time_.FrameCount();
}

bool SequenceScheduler::IsDue(SequenceRecord& record, WaitKind phase) {
    // A wait issued during phase 7 carries stamp 7 and can first be due in phase 8, so a loop of
    // waits can't spin within one phase.
    if (record.finished || record.running || record.waitStamp >= phaseStamp_) {
        return false;
    }
    if (phase == WaitKind::EndOfFrame) {
        return record.wait == WaitKind::EndOfFrame;
    }
    // One-frame and pause-aware waits always go on in a later frame than the
    // one that issued them, wherever in the frame they were issued.
    const bool laterFrame = record.issuedFrame < time_.FrameCount();
    switch (record.wait) {
    case WaitKind::Frame:
        return laterFrame;
    case WaitKind::Seconds:
        return time_.Clock() >= record.resumeAt;
    case WaitKind::PauseAware:
        // Step adds this frame's delta, so it must be reached just once a frame; the frame of
        // issue is left out because await_suspend has already counted it.
        return laterFrame && !record.pauseWait->Step(time_.DeltaTime());
    default:
        return false;
    }
}

void SequenceScheduler::ResumePhase(WaitKind phase) {
    ++phaseStamp_;
    // By index: sequences started while this phase runs are appended and, having
    // waited in this very phase, are not due until the next one.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        SequenceRecord& record = *order_[i];
        if (IsDue(record, phase)) {
            // The awaiter this points to may be gone once the coroutine goes on.
            record.pauseWait = nullptr;
            Resume(record);
        }
    }
    Compact();
}

void SequenceScheduler::ResumeTimed() {
    // Stands for the seconds and pause-aware waits too, as IsDue singles out only the end-of-frame
    // phase.
    ResumePhase(WaitKind::Frame);
}
void SequenceScheduler::ResumeEndOfFrame() {
    ResumePhase(WaitKind::EndOfFrame);
}

void SequenceScheduler::Compact() {
    if (!needsCompact_) {
        return;
    }
    needsCompact_ = false;
    auto kept = std::remove_if(order_.begin(), order_.end(), [this](SequenceRecord* record) {
        if (record->finished) {
            record->queued = false;
            free_.push_back(record);
            return true;
        }
        return false;
    });
    order_.erase(kept, order_.end());
}

void SequenceScheduler::StopEverything() {
    for (auto& record : records_) {
        // One in mid-step is passed over, as only a suspended coroutine may be destroyed. A
        // repeated call finds the other handles already cleared.
        if (record->handle && !record->running) {
            Finish(*record);
        }
    }
    Compact();
}

} // namespace dw
