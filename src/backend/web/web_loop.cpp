#include "backend/web/web_loop.h"

#include "backend/sdl/sdl_loop.h"

#include <cstdlib>
#include <emscripten.h>
#include <utility>

namespace dw {

namespace {

struct LoopState {
    WebLoop::Frame frame;
    double lastSec = -1.0;
};

void StepOnce(void* data) {
    auto& state = *static_cast<LoopState*>(data);
    const double nowSec = emscripten_get_now() / 1000.0;
    // The first frame has nothing to measure against: it gets one display frame.
    const float dtSec =
        state.lastSec < 0.0 ? 1.0f / SdlLoop::kDefaultFrameRate : SdlLoop::CapDelta(nowSec - state.lastSec);
    state.lastSec = nowSec;
    state.frame(dtSec);
}

} // namespace

void WebLoop::Run(Frame frame) {
    // The loop lives as long as the page.
    auto* state = new LoopState{std::move(frame)};
    emscripten_set_main_loop_arg(&StepOnce, state, 0, 1);
    std::abort(); // not reached: the call above hands the thread to the browser
}

} // namespace dw
