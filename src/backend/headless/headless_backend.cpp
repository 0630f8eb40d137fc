/*
 * Drives a scene without a window, from a queue of input events and a fixed time step. Each Step
 * runs one frame through the runtime, which calls back into PollInput and Draw.
 */
#include "backend/headless/headless_backend.h"

#include "platform/scene.h"

#include <algorithm>

namespace dw {

// Events of the same frame keep the order they were queued in: a new 5 put into 3, 5, 5 goes last.
// The search starts at next_, so a late event lands among those still to be delivered.
void HeadlessBackend::Schedule(std::uint64_t frame, InputEvent event) {
    auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), frame,
                               [](std::uint64_t f, const Scheduled& s) { return f < s.frame; });
    events_.insert(at, Scheduled{frame, event});
}

void HeadlessBackend::PollInput(Scene& scene) {
    Input& input = scene.GetInput();
    const std::uint64_t frame = scene.GetTime().FrameCount();
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        input.Apply(events_[next_++].event);
    }
}

void HeadlessBackend::Draw(Scene& scene) {
    ++framesDrawn_;
    if (onDraw) {
        onDraw(scene);
    }
}

HeadlessRunner::HeadlessRunner(Scene& scene, float dtSec)
    : scene_(scene), runtime_(scene, backend_), dtSec_(dtSec) {}

void HeadlessRunner::Step() {
    runtime_.StepFrame(dtSec_);
}

void HeadlessRunner::RunFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
        Step();
    }
}

// `done` is asked only after a step, so with maxFrames 0 it is never called and the result is
// false.
bool HeadlessRunner::RunUntil(const std::function<bool()>& done, std::uint64_t maxFrames) {
    for (std::uint64_t i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) {
            return true;
        }
    }
    return false;
}

} // namespace dw
