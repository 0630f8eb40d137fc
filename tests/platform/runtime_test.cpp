/*
 * Checks the order of work within a frame by letting every participant append to one shared log.
 * The backend logs the input poll and, through its draw hook, the draw, while Recorder components
 * log starts, ticks, trigger contacts and resumed sequences. The digit opening each entry is its
 * step, so a correct frame reads as digits that never fall. The ticks of frame 1 set up what frame
 * 2 must show: a contact, a woken object and three waits that run out.
 */
#include "backend/headless/headless_backend.h"
#include "platform/collider.h"
#include "platform/runtime.h"
#include "platform/scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

using CallLog = std::vector<std::string>;

// The headless backend, also noting when the runtime polls it for input.
class PollLoggingBackend : public HeadlessBackend {
  public:
    explicit PollLoggingBackend(CallLog& log) : log_(log) {}
    void PollInput(Scene& scene) override {
        log_.push_back("1 input");
        HeadlessBackend::PollInput(scene);
    }

  private:
    CallLog& log_;
};

class Recorder : public Component {
  public:
    Recorder(CallLog& log, std::string label) : log_(log), label_(std::move(label)) {}

    void SceneStart() override { log_.push_back("3 start " + label_); }
    void Tick(float) override {
        log_.push_back("3 tick " + label_);
        // The count is already 1 in the ticks of the first StepFrame, so 1 and 2 below match the
        // test's two steps.
        const std::uint64_t frame = GetScene().GetTime().FrameCount();
        if (frame == 1 && label_ == "Mover") {
            // Puts its box onto the Target's for a contact in frame 2, wakes
            // the Late object up, and starts the waits that resume in frame 2.
            Object().Translate({3.0f, 0.0f, 0.0f});
            GetScene().Find("Late")->SetActive(true);
            StartSequence(AfterFrame());
            StartSequence(AfterSeconds());
            StartSequence(AfterPauseAwareWait());
        }
        if (frame == 2 && label_ == "Mover") {
            // Started in frame 2's tick, this wait ends in the same frame, after the draw.
            StartSequence(AtEndOfFrame());
        }
    }
    void OnTriggerEnter(Collider& other) override {
        log_.push_back("2 enter " + label_ + "<" + other.Object().Name());
    }

  private:
    Sequence AfterFrame() {
        co_await WaitFrame{};
        log_.push_back("4 one frame");
    }
    Sequence AfterSeconds() {
        // The limit equals one step: begun at clock 0.25 in frame 1, the wait is due at 0.5, which
        // is frame 2.
        co_await WaitSeconds{0.25};
        log_.push_back("4 seconds");
    }
    Sequence AfterPauseAwareWait() {
        // With limit 0 the first test, 0 <= 0, still holds and counts 0.25, so the test in frame 2
        // fails and the wait ends there.
        co_await PauseAwareWait(0.0, &paused_);
        log_.push_back("4 pause-aware");
    }
    Sequence AtEndOfFrame() {
        co_await WaitEndOfFrame{};
        log_.push_back("6 end of frame");
    }

    CallLog& log_;
    std::string label_;
    bool paused_ = false;
};

TEST(RuntimeTest, EveryFrameRunsItsStepsInTheFixedOrder) {
    CallLog log;
    Scene scene;
    PollLoggingBackend backend(log);
    backend.onDraw = [&log](Scene&) { log.push_back("5 draw"); };
    Runtime runtime(scene, backend);

    // Creation order sets the tick order: Target, Mover, then Late, which is
    // inactive until the Mover wakes it in frame 1, so it starts in frame 2.
    SceneObject& target = scene.CreateObject("Target");
    target.AddComponent<BoxCollider>(Vec2{1.0f, 1.0f});
    target.AddComponent<Recorder>(log, "Target");
    SceneObject& mover = scene.CreateObject("Mover");
    // Starts clear of the Target's box, so frame 1 has no contact; moving by 3 then lands it
    // exactly on the Target.
    mover.SetLocalPosition({-3.0f, 0.0f, 0.0f});
    mover.AddComponent<BoxCollider>(Vec2{1.0f, 1.0f});
    mover.AddComponent<Recorder>(log, "Mover");
    SceneObject& late = scene.CreateObject("Late");
    late.AddComponent<Recorder>(log, "Late");
    late.SetActive(false);

    runtime.StepFrame(0.25f);
    EXPECT_EQ(log, (CallLog{"1 input", "3 start Target", "3 start Mover", "3 tick Target", "3 tick Mover",
                            "5 draw"}));
    // Emptied so that the next comparison covers frame 2 alone.
    log.clear();
    runtime.StepFrame(0.25f);
    EXPECT_EQ(log, (CallLog{"1 input", "2 enter Target<Mover", "2 enter Mover<Target", "3 start Late",
                            "3 tick Target", "3 tick Mover", "3 tick Late", "4 one frame", "4 seconds",
                            "4 pause-aware", "5 draw", "6 end of frame"}));
}

} // namespace
} // namespace dw
