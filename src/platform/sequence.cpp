/*
 * Supplies what a sequence needs to pause and go on: memory for its coroutine frame, ownership of
 * its handle and the waits it can co_await. A wait finds its record through the promise, notes
 * there what it waits for and gives up control; the scheduler resumes it later.
 */
#include "platform/sequence.h"

#include "platform/frame_pool.h"
#include "platform/log.h"
#include "platform/sequence_scheduler.h"
#include "platform/time.h"

#include <new>

namespace dw {

void* Sequence::promise_type::operator new(std::size_t bytes) {
    if (FramePool* pool = FramePool::Current()) {
        return pool->Allocate(bytes);
    }
    // No scene: a private pool that lives for the program keeps Release uniform.
    static FramePool fallback;
    return fallback.Allocate(bytes);
}

void Sequence::promise_type::operator delete(void* block) noexcept {
    FramePool::Release(block);
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
}

namespace {
SequenceRecord& RecordOf(Sequence::Handle handle) {
    return *handle.promise().record;
}
} // namespace

void WaitSeconds::await_suspend(Sequence::Handle handle) const {
    SequenceRecord& record = RecordOf(handle);
    if (seconds < 0.0) {
        record.scheduler->GetLog().Error(
            "WaitSeconds: a negative wait was asked for; pass 0 or more seconds. "
            "Waiting one frame instead.");
        record.scheduler->Suspend(record, WaitKind::Frame);
        return;
    }
    // A wait of 0 is already due on the clock, so the next timed phase resumes it, even within the
    // same frame.
    record.resumeAt = record.scheduler->GetTime().Clock() + seconds;
    record.scheduler->Suspend(record, WaitKind::Seconds);
}

void WaitFrame::await_suspend(Sequence::Handle handle) const {
    SequenceRecord& record = RecordOf(handle);
    record.scheduler->Suspend(record, WaitKind::Frame);
}

void WaitEndOfFrame::await_suspend(Sequence::Handle handle) const {
    SequenceRecord& record = RecordOf(handle);
    record.scheduler->Suspend(record, WaitKind::EndOfFrame);
}

// Tests before adding: with a limit of 1.0 and unpaused steps of 0.5, the total reaches 1.5 on the
// third call and the fourth returns false.
bool PauseAwareWait::Step(float dtSec) {
    if (waited_ <= limit_) {
        if (!*paused_) {
            waited_ += dtSec;
        }
        return true;
    }
    return false;
}

bool PauseAwareWait::await_suspend(Sequence::Handle handle) {
    SequenceRecord& record = RecordOf(handle);
    if (!Step(record.scheduler->GetTime().DeltaTime())) {
        return false; // only a negative limit fails the first test: go straight on
    }
    // The awaiter stays alive while the coroutine is suspended, so the scheduler can step it
    // through this pointer.
    record.pauseWait = this;
    record.scheduler->Suspend(record, WaitKind::PauseAware);
    return true;
}

} // namespace dw
