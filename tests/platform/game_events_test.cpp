/*
 * Checks how long emitted events stay readable: a frame's list collects them until the next frame
 * begins, then serves as the previous frame's list for one frame.
 */
#include "backend/headless/headless_backend.h"
#include "platform/scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

/// Emits "tick" in its frame tick and "late" from an end-of-frame sequence, in frame 1 only.
class Emitter : public Component {
  public:
    void Tick(float) override {
        // Emitting in frame 1 only leaves the later frames empty, so an event kept too long would
        // show.
        if (GetScene().GetTime().FrameCount() == 1) {
            GetScene().Events().Emit("tick");
            StartSequence(AtEnd());
        }
    }

  private:
    Sequence AtEnd() {
        // Resumes at the end of the same frame, after the ticks, which puts "late" behind "tick"
        // in the list.
        co_await WaitEndOfFrame{};
        GetScene().Events().Emit("late");
    }
};

std::vector<std::string> Words(const std::vector<GameEvent>& events) {
    std::vector<std::string> words;
    for (const GameEvent& event : events) {
        words.emplace_back(event.ev);
    }
    return words;
}

TEST(GameEventsTest, ThePreviousFrameHoldsEverythingEmittedUntilTheNextFrameBegins) {
    Scene scene;
    scene.CreateObject("Emitter").AddComponent<Emitter>();
    HeadlessRunner runner(scene);
    runner.Step();
    scene.Events().Emit("between"); // as a tool does after a frame
    EXPECT_EQ(Words(scene.Events().Frame()), (std::vector<std::string>{"tick", "late", "between"}));

    runner.Step();
    EXPECT_EQ(Words(scene.Events().PreviousFrame()), (std::vector<std::string>{"tick", "late", "between"}));
    EXPECT_TRUE(scene.Events().Frame().empty());
    runner.Step();
    // Two steps on, the events of frame 1 are gone for good.
    EXPECT_TRUE(scene.Events().PreviousFrame().empty());
}

} // namespace
} // namespace dw
