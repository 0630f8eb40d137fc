#pragma once

#include "platform/coroutine.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace dw {

class Component;
struct SequenceRecord;

/// A timed sequence: a coroutine that runs across frames on an owning
/// component. Write one as a function returning Sequence that uses co_await on
/// WaitSeconds, WaitFrame, WaitEndOfFrame or PauseAwareWait. Nothing runs until
/// it is handed to Component::StartSequence, which runs its first step at once.
class Sequence {
  public:
    struct promise_type {
        SequenceRecord* record = nullptr;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        static void* operator new(std::size_t bytes);
        static void operator delete(void* block) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool IsValid() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle handle_{};
};

enum class WaitKind : std::uint8_t { None, Seconds, Frame, EndOfFrame, PauseAware };

/// Suspends for `seconds` of game time; resumes in the first frame whose game
/// clock reaches the start time plus `seconds`. A negative wait logs an error
/// and waits one frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Suspends until the next frame, after that frame's component ticks.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Suspends until the end of this frame, after drawing.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Counts only the time in which `*paused` is false. Once per frame it tests
/// waited <= limit; while that holds it adds the frame's delta (unless paused)
/// and waits one frame. The first test and addition happen in the frame the
/// wait begins, so that frame's delta already counts; the sequence goes on in
/// the first frame in which more than `limitSec` of unpaused time has been counted.
class PauseAwareWait {
  public:
    PauseAwareWait(double limitSec, const bool* paused) : limit_(limitSec), paused_(paused) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Sequence::Handle handle);
    void await_resume() const noexcept {}

    /// One test of the loop; returns true while the wait must go on.
    bool Step(float dtSec);
    double Waited() const { return waited_; }

  private:
    double waited_ = 0.0;
    double limit_;
    const bool* paused_;
};

} // namespace dw
