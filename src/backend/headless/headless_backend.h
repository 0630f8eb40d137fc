#pragma once

#include "platform/input.h"
#include "platform/math.h"
#include "platform/runtime.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace dw {

class Scene;

constexpr float kFixedDeltaSec = 1.0f / 60.0f;

/// The backend without a window: input comes from a script of events at
/// given frames, and drawing only counts frames (or calls a test's hook).
class HeadlessBackend : public FrameBackend {
  public:
    /// Queues `event` for frame `frame` (frames count from 1, the first StepFrame).
    void Schedule(std::uint64_t frame, InputEvent event);
    void PollInput(Scene& scene) override;
    void Draw(Scene& scene) override;

    std::function<void(Scene&)> onDraw;
    std::uint64_t FramesDrawn() const { return framesDrawn_; }

  private:
    struct Scheduled {
        std::uint64_t frame;
        InputEvent event;
    };
    std::vector<Scheduled> events_; // sorted by frame, stable
    std::size_t next_ = 0;
    std::uint64_t framesDrawn_ = 0;
};

/// Runs a scene at a fixed delta with no wall clock.
class HeadlessRunner {
  public:
    explicit HeadlessRunner(Scene& scene, float dtSec = kFixedDeltaSec);

    void Step();
    void RunFrames(std::uint64_t frames);
    /// Steps until `done` holds after a frame, at most `maxFrames` frames;
    /// returns whether it held.
    bool RunUntil(const std::function<bool()>& done, std::uint64_t maxFrames);

    HeadlessBackend& Backend() { return backend_; }
    Runtime& GetRuntime() { return runtime_; }
    Scene& GetScene() { return scene_; }
    float DeltaSec() const { return dtSec_; }
    void SetDeltaSec(float dtSec) { dtSec_ = dtSec; }

  private:
    Scene& scene_;
    HeadlessBackend backend_;
    Runtime runtime_;
    float dtSec_;
};

} // namespace dw
