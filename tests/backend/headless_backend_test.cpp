/*
 * Drives a scene without a window and checks what reaches it frame by frame. Events go into the
 * backend's schedule, the runner steps the scene, and a probe component turns the input it sees in
 * its tick into one line of text per frame. The other tests count drawn frames, add up the clock
 * and stop a run on a condition.
 */
#include "backend/headless/headless_backend.h"
#include "platform/scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

// Writes what the game sees of the input in each frame's tick.
class InputProbe : public Component {
  public:
    std::vector<std::string> seen;
    void Tick(float) override {
        const Input& input = GetScene().GetInput();
        // Each line starts with the frame number, so an event that comes a frame early or late
        // shows up in the comparison.
        std::string frame = std::to_string(GetScene().GetTime().FrameCount()) + ":";
        if (input.GetKeyDown(Key::Space)) {
            frame += " space down";
        }
        if (input.GetKeyUp(Key::Space)) {
            frame += " space up";
        }
        // Down, up and held are asked separately because one frame can report all three, as frame
        // 5 does below.
        if (input.GetKey(Key::Space)) {
            frame += " space held";
        }
        if (input.GetMouseButtonDown()) {
            frame += " mouse down at " + std::to_string(static_cast<int>(input.MousePosition().x));
        }
        for (std::size_t i = 0; i < input.TouchCount(); ++i) {
            frame += " touch " + std::to_string(input.GetTouch(i).fingerId);
        }
        seen.push_back(frame);
    }
};

InputEvent KeyEvent(InputEvent::Kind kind) {
    return InputEvent{kind, {}, Key::Space, 0};
}

TEST(HeadlessBackendTest, ScheduledEventsArriveInTheirFramesInTheOrderGiven) {
    Scene scene;
    HeadlessRunner runner(scene);
    auto& probe = scene.CreateObject("Probe").AddComponent<InputProbe>();
    HeadlessBackend& backend = runner.Backend();
    // Scheduled out of frame order; within frame 5 the release comes first.
    backend.Schedule(3, KeyEvent(InputEvent::Kind::KeyDown));
    backend.Schedule(1, InputEvent{InputEvent::Kind::MouseDown, {40.0f, 30.0f}});
    // The last value is the finger id, which the probe prints; the key is only there to reach that
    // field and plays no part in a touch.
    backend.Schedule(3, InputEvent{InputEvent::Kind::TouchBegan, {1.0f, 1.0f}, Key::Space, 7});
    backend.Schedule(5, KeyEvent(InputEvent::Kind::KeyUp));
    backend.Schedule(5, KeyEvent(InputEvent::Kind::KeyDown));
    backend.Schedule(4, InputEvent{InputEvent::Kind::TouchEnded, {1.0f, 1.0f}, Key::Space, 7});
    runner.RunFrames(5);
    // Scheduled for a frame already run: it comes with the next one.
    backend.Schedule(2, KeyEvent(InputEvent::Kind::KeyUp));
    runner.RunFrames(2);
    // In frame 5 the key is still held from frame 3, is released and then pressed again, so it
    // shows both edges and ends up held. The opposite order would leave it up. The late release
    // for frame 2 comes in frame 6, and the empty frame 7 shows that it is delivered once.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{
                              "1: mouse down at 40",
                              "2:",
                              "3: space down space held touch 7",
                              "4: space held touch 7",
                              "5: space down space up space held",
                              "6: space up",
                              "7:",
                          }));
}

TEST(HeadlessBackendTest, RunnerStepsFixedFramesAndDrawsEachOnce) {
    Scene scene;
    HeadlessRunner runner(scene, 0.25f);
    std::vector<std::uint64_t> drawn;
    runner.Backend().onDraw = [&drawn](Scene& s) { drawn.push_back(s.GetTime().FrameCount()); };
    runner.RunFrames(3);
    runner.SetDeltaSec(0.5f);
    runner.Step();
    EXPECT_EQ(drawn, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(runner.Backend().FramesDrawn(), 4u);
    EXPECT_EQ(scene.GetTime().DeltaTime(), 0.5f);
    // Three steps of 0.25 and one of 0.5 make 1.25. These values are exact in binary, so the clock
    // can be compared without a tolerance.
    EXPECT_EQ(scene.GetTime().Clock(), 1.25);
}

TEST(HeadlessBackendTest, RunUntilStopsAtTheFirstFrameAfterWhichItHolds) {
    struct Case {
        std::uint64_t holdsFrom;
        std::uint64_t maxFrames;
        bool held;
        std::uint64_t framesRun;
    };
    // The condition is asked once more after the last allowed frame: holding from frame 10 with a
    // limit of 10 succeeds, while holding from 11 gives up after 10 frames.
    const Case kCases[] = {{4, 10, true, 4}, {1, 10, true, 1}, {11, 10, false, 10}, {10, 10, true, 10}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "holds from frame " << c.holdsFrom << ", at most " << c.maxFrames);
        Scene scene;
        HeadlessRunner runner(scene);
        const Time& time = scene.GetTime();
        const bool held = runner.RunUntil([&] { return time.FrameCount() >= c.holdsFrom; }, c.maxFrames);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(time.FrameCount(), c.framesRun);
    }
}

} // namespace
} // namespace dw
