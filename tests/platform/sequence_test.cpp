/*
 * Runs sequences frame by frame on the headless backend and checks in which frame, and on which
 * side of the draw, each kind of wait ends. Stepper's sequences note a Mark before and after a
 * wait, and Rig starts them from the tick of a chosen frame, because the point where a wait is
 * issued decides when it ends. Further tests follow the pooled frames sequences live in, the ways
 * of stopping a sequence, and starting one by name. Their small components count steps, so a
 * sequence that runs on after a stop shows as a number too high.
 */
#include "backend/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/sequence.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace dw {
namespace {

// One step of a sequence: what it was, in which frame, and whether that
// frame had been drawn already (true only for the end-of-frame point).
struct Mark {
    std::string what;
    std::uint64_t frame;
    bool afterDraw;
    friend bool operator==(const Mark&, const Mark&) = default;
};

// Lets a failed comparison print marks readably, such as "resumed@3 before draw".
std::ostream& operator<<(std::ostream& out, const Mark& mark) {
    return out << mark.what << "@" << mark.frame << (mark.afterDraw ? " after draw" : " before draw");
}

// Counts its own destruction, to show a stopped sequence's frame is torn down once.
struct DestroyCounter {
    int* destroyed;
    ~DestroyCounter() { ++*destroyed; }
};

// Holds the sequences under test and the marks they leave. The tick hook lets a test start a
// sequence inside a tick, where the waits' timing is defined.
class Stepper : public Component {
  public:
    explicit Stepper(const HeadlessBackend& backend) : backend_(backend) {}

    std::vector<Mark> marks;
    std::function<void(Stepper&)> onTick;
    bool paused = false;
    // Frames whose tick sets the pause flag; in all others the tick clears it.
    std::set<std::uint64_t> pausedFrames;

    void Tick(float) override {
        // Set before the hook runs, so a wait started in this very tick already sees this frame's
        // pause state.
        paused = pausedFrames.count(Frame()) > 0;
        if (onTick) {
            onTick(*this);
        }
    }
    std::uint64_t Frame() const { return GetScene().GetTime().FrameCount(); }
    void Note(const char* what) {
        // The backend's count of drawn frames equals the frame number only once the current frame
        // is drawn. Before the first frame both are 0, which would look like a drawn frame, so
        // frame 0 is ruled out.
        marks.push_back(Mark{what, Frame(), Frame() > 0 && backend_.FramesDrawn() == Frame()});
    }

    Sequence FrameFromTick() {
        Note("issued");
        co_await WaitFrame{};
        Note("resumed");
    }
    Sequence FrameFromStep4() {
        // This first wait only carries the sequence into the step that resumes one-frame waits, so
        // the second is issued from within that step.
        co_await WaitFrame{};
        Note("issued");
        co_await WaitFrame{};
        Note("resumed");
    }
    Sequence FrameFromStep6() {
        // Moves the sequence past the draw, so that the next wait is issued at the end of the
        // frame.
        co_await WaitEndOfFrame{};
        Note("issued");
        co_await WaitFrame{};
        Note("resumed");
    }
    Sequence EndFromTick() {
        Note("issued");
        co_await WaitEndOfFrame{};
        Note("resumed");
    }
    Sequence EndFromStep4() {
        co_await WaitFrame{};
        Note("issued");
        co_await WaitEndOfFrame{};
        Note("resumed");
    }
    Sequence EndFromStep6() {
        co_await WaitEndOfFrame{};
        Note("issued");
        co_await WaitEndOfFrame{};
        Note("resumed");
    }
    Sequence StartsEndWaiterAtEnd() {
        co_await WaitEndOfFrame{};
        // Starting runs the new sequence up to its first wait at once, so its "issued" falls at
        // the end of this frame, while the end-of-frame waits are being resumed.
        StartSequence(EndFromTick());
    }
    Sequence Seconds(double seconds) {
        co_await WaitSeconds{seconds};
        Note("resumed");
    }
    Sequence PauseAware(double limitSec) {
        // Passes the flag's address, so the wait follows later changes of it; the Stepper must
        // outlive the wait.
        co_await PauseAwareWait(limitSec, &paused);
        Note("resumed");
    }

  private:
    const HeadlessBackend& backend_;
};

// A scene with one Stepper, run at a fixed delta.
struct Rig {
    // The default of 0.25 is exact in binary, so clocks add up without rounding and limits can be
    // hit exactly.
    explicit Rig(float dtSec = 0.25f) : runner(scene, dtSec) {}

    /// Starts the sequence `make` builds from the tick of frame `frame`.
    void StartInTick(std::uint64_t frame, std::function<Sequence(Stepper&)> make) {
        stepper.onTick = [frame, make = std::move(make)](Stepper& self) {
            // An exact match, not "from this frame on", so the sequence is started once.
            if (self.Frame() == frame) {
                self.StartSequence(make(self));
            }
        };
    }

    // The order of these members matters: the runner is built on the scene, and the Stepper needs
    // both the scene and the runner's backend.
    Scene scene;
    HeadlessRunner runner;
    Stepper& stepper = scene.CreateObject("Stepper").AddComponent<Stepper>(runner.Backend());
};

TEST(SequenceTest, FirstStepRunsInsideStartSequence) {
    Rig rig;
    rig.stepper.StartSequence(rig.stepper.FrameFromTick());
    // Frame 0: no frame has run yet, and still the code before the first wait is done.
    EXPECT_EQ(rig.stepper.marks, (std::vector<Mark>{{"issued", 0, false}}));
    // The sequence now stands at its wait and counts as running.
    EXPECT_EQ(rig.scene.Sequences().RunningCount(rig.stepper), 1u);
}

// One way of issuing a wait, with the marks expected before and after it.
struct WaitCase {
    const char* name;
    std::function<Sequence(Stepper&)> make;
    Mark issued;
    Mark resumed;
};

// Each sequence is started from the tick of frame 2.
void CheckWaitCases(const std::vector<WaitCase>& cases) {
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.StartInTick(2, c.make);
        // The latest resume in the tables is in frame 4, so a fifth frame would also expose a
        // sequence that ran again.
        rig.runner.RunFrames(5);
        EXPECT_EQ(rig.stepper.marks, (std::vector<Mark>{c.issued, c.resumed}));
    }
}

// A wait issued while one-frame waits are being resumed must not join that same pass: issued in
// frame 3, it ends in frame 4. One issued after the draw of frame 2 ends in frame 3, since that is
// the next frame's pass.
TEST(SequenceTest, WaitFrameResumesInTheNextFramesSequenceStep) {
    CheckWaitCases({
        {"issued in a tick", &Stepper::FrameFromTick, {"issued", 2, false}, {"resumed", 3, false}},
        {"issued while resuming one-frame waits",
         &Stepper::FrameFromStep4,
         {"issued", 3, false},
         {"resumed", 4, false}},
        {"issued at the end of the frame",
         &Stepper::FrameFromStep6,
         {"issued", 2, true},
         {"resumed", 3, false}},
    });
}

// The end-of-frame point of the current frame counts only if it is still ahead. Waits issued in a
// tick or in the sequence step end in the same frame; waits issued at that point itself go to the
// next frame, even from a newly started sequence.
TEST(SequenceTest, WaitEndOfFrameResumesAfterDrawing) {
    CheckWaitCases({
        {"issued in a tick", &Stepper::EndFromTick, {"issued", 2, false}, {"resumed", 2, true}},
        {"issued while resuming one-frame waits",
         &Stepper::EndFromStep4,
         {"issued", 3, false},
         {"resumed", 3, true}},
        {"issued at the end of the frame", &Stepper::EndFromStep6, {"issued", 2, true}, {"resumed", 3, true}},
        {"started at the end of the frame by another sequence",
         &Stepper::StartsEndWaiterAtEnd,
         {"issued", 2, true},
         {"resumed", 3, true}},
    });
}

TEST(SequenceTest, WaitSecondsResumesInFrameThatCrossesTheLimit) {
    // dt 0.25 is exact in binary; started in the tick of frame 2, at clock 0.5.
    struct Case {
        double seconds;
        std::uint64_t frame;
    };
    // Frame n has clock n * 0.25, and a wait ends in the first frame whose clock reaches the start
    // plus the limit. For 0.25 that is 0.75, met exactly in frame 3; for 0.6 it is 1.1, passed in
    // frame 5 at 1.25.
    const Case kCases[] = {{0.1, 3}, {0.25, 3}, {0.5, 4}, {0.6, 5}, {1.0, 6}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        Rig rig;
        rig.StartInTick(2, [seconds = c.seconds](Stepper& self) { return self.Seconds(seconds); });
        rig.runner.RunFrames(8);
        EXPECT_EQ(rig.stepper.marks, (std::vector<Mark>{{"resumed", c.frame, false}}));
    }
}

TEST(SequenceTest, NegativeWaitSecondsLogsOneErrorAndWaitsOneFrame) {
    Rig rig;
    rig.StartInTick(2, [](Stepper& self) { return self.Seconds(-1.0); });
    rig.runner.RunFrames(4);
    // Frame 3 is the frame after the start: a negative time neither resumes at once nor blocks the
    // sequence.
    EXPECT_EQ(rig.stepper.marks, (std::vector<Mark>{{"resumed", 3, false}}));
    EXPECT_EQ(rig.scene.GetLog().CountOf(LogLevel::Error, "WaitSeconds"), 1u);
}

TEST(SequenceTest, PauseAwareWaitGoesOnOnceMoreThanTheLimitIsCounted) {
    // Started in the tick of frame 1 with dt 0.25 and a 1 s limit, unpaused:
    // frame 1 tests 0 and counts 0.25, frames 2-4 bring it to 1.0, frame 5
    // tests 1.0 <= 1.0 (still holds) and counts 1.25, frame 6's test fails.
    struct Case {
        const char* name;
        double limitSec;
        std::set<std::uint64_t> pausedFrames;
        std::uint64_t resumeFrame;
    };
    // A paused frame adds nothing to the count, so each one delays the end by a frame: two give 8
    // instead of 6. A negative limit fails the very first test, 0 <= -1, so the sequence goes on
    // within its start frame.
    const Case kCases[] = {
        {"never paused", 1.0, {}, 6},
        {"paused in frames 2 and 3", 1.0, {2, 3}, 8},
        {"paused in the start frame", 1.0, {1}, 7},
        {"limit 0 still counts the start frame", 0.0, {}, 2},
        {"negative limit goes straight on", -1.0, {}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.stepper.pausedFrames = c.pausedFrames;
        rig.StartInTick(1, [limit = c.limitSec](Stepper& self) { return self.PauseAware(limit); });
        rig.runner.RunFrames(10);
        EXPECT_EQ(rig.stepper.marks, (std::vector<Mark>{{"resumed", c.resumeFrame, false}}));
    }
}

// A step of one sixtieth is not exact in binary, so the end frame depends on how the rounding adds
// up. The expected frame is therefore computed by the same additions rather than by dividing the
// limit by the step.
TEST(SequenceTest, PauseAwareWaitMatchesTheCountingRuleAtASixtiethOfASecond) {
    constexpr double kLimit = 1.25;
    Rig rig(1.0f / 60.0f);
    // Read back as a float so that both sides add the very same rounded step.
    const float dt = rig.runner.DeltaSec();
    // The rule, with the same float delta added to a double counter.
    double waited = 0.0;
    std::uint64_t expected = 1;
    // Each pass stands for one frame, from the start frame 1: test first, then count, unless the
    // frame is a multiple of 7 and thus paused.
    for (;; ++expected) {
        if (!(waited <= kLimit)) {
            break;
        }
        if (expected % 7 != 0) {
            waited += dt;
        }
    }
    // The same multiples of 7 as in the loop above. About 75 counted frames plus the paused ones
    // end well before 200.
    for (std::uint64_t f = 7; f < 200; f += 7) {
        rig.stepper.pausedFrames.insert(f);
    }
    rig.StartInTick(1, [](Stepper& self) { return self.PauseAware(kLimit); });
    rig.runner.RunFrames(expected + 5);
    EXPECT_EQ(rig.stepper.marks, (std::vector<Mark>{{"resumed", expected, false}}));
}

TEST(SequenceTest, FinishedSequencesReuseTheirPooledFrames) {
    Rig rig;
    Stepper& stepper = rig.stepper;
    FramePool& pool = rig.scene.Frames();
    // Four kinds of sequence with different bodies, four of each, so 16 frames are in use after
    // one batch.
    auto startBatch = [&stepper] {
        for (int i = 0; i < 4; ++i) {
            stepper.StartSequence(stepper.FrameFromTick());
            stepper.StartSequence(stepper.EndFromStep6());
            stepper.StartSequence(stepper.PauseAware(0.0));
            stepper.StartSequence(stepper.Seconds(0.25));
        }
    };
    startBatch();
    // Enough for the longest kind, EndFromStep6, which has to pass two end-of-frame points.
    rig.runner.RunFrames(3);
    ASSERT_EQ(pool.BlocksInUse(), 0u);
    // What the first batch made the pool take from the heap. Later batches of the same shape must
    // get by with these blocks.
    const std::size_t warmBlocks = pool.HeapBlocks();
    ASSERT_GT(warmBlocks, 0u);
    for (int round = 0; round < 20; ++round) {
        startBatch();
        EXPECT_EQ(pool.BlocksInUse(), 16u);
        rig.runner.RunFrames(3);
        // Checked in each round, so even slow growth by one block would fail.
        EXPECT_EQ(pool.HeapBlocks(), warmBlocks);
        EXPECT_EQ(pool.BlocksInUse(), 0u);
    }
}

TEST(SequenceTest, ReservedFramesAndRecordsAreTakenBeforeAnyFromTheHeap) {
    Rig rig;
    Stepper& stepper = rig.stepper;
    FramePool& pool = rig.scene.Frames();
    // The records of running sequences are reserved apart from the pool's blocks, which hold the
    // sequence frames.
    rig.scene.Sequences().Reserve(32);
    pool.Reserve(128, 32);
    const std::size_t reserved = pool.HeapBlocks();
    EXPECT_GE(reserved, 32u);
    // Reserving tops up a size class to the asked count instead of adding to it, so the repeated
    // request takes nothing new.
    pool.Reserve(100, 32); // the same size class: already there
    EXPECT_EQ(pool.HeapBlocks(), reserved);
    for (int i = 0; i < 32; ++i) {
        stepper.StartSequence(stepper.Seconds(0.25));
    }
    // All 32 are held at once, so no block can serve two sequences and the whole reserve is used.
    EXPECT_EQ(pool.BlocksInUse(), 32u);
    EXPECT_EQ(pool.HeapBlocks(), reserved) << "a frame came from the heap though room was made for it";
    EXPECT_EQ(rig.scene.Sequences().RunningCount(), 32u);
    rig.runner.RunFrames(30);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
}

// Two components on one object, each running a sequence named "Blink"; the
// first also runs one named "Glow".
class Blinker : public Component {
  public:
    int blinks = 0;
    int glows = 0;
    Sequence Blink() {
        for (;;) {
            // The wait comes before the count, so starting adds nothing and the number equals the
            // frames run since.
            co_await WaitFrame{};
            ++blinks;
        }
    }
    Sequence Glow() {
        for (;;) {
            co_await WaitFrame{};
            ++glows;
        }
    }
};

TEST(SequenceStopTest, StoppingAffectsOnlyTheOwner) {
    struct Case {
        const char* name;
        std::function<void(Component&)> stop;
        bool glowKeepsRunning;
    };
    const Case kCases[] = {
        {"by name", [](Component& c) { c.StopSequence("Blink"); }, true},
        {"all", [](Component& c) { c.StopAllSequences(); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        HeadlessRunner runner(scene);
        SceneObject& object = scene.CreateObject("Lamp");
        auto& first = object.AddComponent<Blinker>();
        auto& second = object.AddComponent<Blinker>();
        first.StartSequence(first.Blink(), "Blink");
        first.StartSequence(first.Glow(), "Glow");
        // Same object and same name as the first component's sequence, so only the owner tells the
        // two apart.
        second.StartSequence(second.Blink(), "Blink");
        runner.RunFrames(2);
        c.stop(first);
        runner.RunFrames(3);
        EXPECT_FALSE(first.IsSequenceRunning("Blink"));
        EXPECT_EQ(first.blinks, 2);
        EXPECT_TRUE(second.IsSequenceRunning("Blink"));
        // Two frames before the stop and three after it: 5 for what keeps running, against 2 for
        // what was stopped.
        EXPECT_EQ(second.blinks, 5);
        EXPECT_EQ(first.IsSequenceRunning("Glow"), c.glowKeepsRunning);
        EXPECT_EQ(first.glows, c.glowKeepsRunning ? 5 : 2);
    }
}

// A sequence that stops itself part-way through a step: the rest of that step
// runs, then it ends at its next suspension with its frame torn down once.
class SelfStopper : public Component {
  public:
    enum class How { ByName, AllOfOwner, DeactivateOwner };
    int steps = 0;
    // Shared by both sequences of the component, so it tells how many of their frames have been
    // torn down.
    int destroyed = 0;

    Sequence Run(How how) {
        // Lives in the sequence's frame, so it is destroyed exactly when the frame is, however the
        // sequence ends.
        DestroyCounter counter{&destroyed};
        ++steps;
        co_await WaitFrame{};
        ++steps;
        switch (how) {
        case How::ByName:
            StopSequence("Self");
            break;
        case How::AllOfOwner:
            StopAllSequences();
            break;
        case How::DeactivateOwner:
            Object().SetActive(false);
            break;
        }
        // Still runs although the sequence is already stopped: its frame cannot be torn down while
        // its own code is executing.
        ++steps;
        co_await WaitFrame{};
        // Not reached once the sequence has been stopped; a count of 4 would show that it was
        // resumed.
        ++steps;
    }
    Sequence Sibling() {
        DestroyCounter counter{&destroyed};
        for (;;) {
            co_await WaitEndOfFrame{};
        }
    }
};

TEST(SequenceStopTest, ASequenceThatStopsItselfEndsAtItsNextSuspension) {
    struct Case {
        const char* name;
        SelfStopper::How how;
        bool siblingStops;
    };
    const Case kCases[] = {
        {"stop by its own name", SelfStopper::How::ByName, false},
        {"owner's stop-all", SelfStopper::How::AllOfOwner, true},
        {"owner's object deactivated", SelfStopper::How::DeactivateOwner, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        HeadlessRunner runner(scene);
        auto& owner = scene.CreateObject("Owner").AddComponent<SelfStopper>();
        owner.StartSequence(owner.Run(c.how), "Self");
        owner.StartSequence(owner.Sibling(), "Sibling");
        runner.RunFrames(4);
        // One step at the start and two in frame 1; the other three frames must add none.
        EXPECT_EQ(owner.steps, 3);
        EXPECT_FALSE(owner.IsSequenceRunning("Self"));
        EXPECT_EQ(owner.IsSequenceRunning("Sibling"), !c.siblingStops);
        // The sibling's frame is torn down too when the stop covers the whole owner. A frame torn
        // down twice would push the count higher.
        EXPECT_EQ(owner.destroyed, c.siblingStops ? 2 : 1);
    }
}

TEST(SequenceStopTest, DeactivatingTheOwnersObjectStopsItsSequences) {
    struct Case {
        const char* name;
        bool deactivateParent;
    };
    const Case kCases[] = {{"the object itself", false}, {"its parent", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        HeadlessRunner runner(scene);
        SceneObject& parent = scene.CreateObject("Parent");
        SceneObject& object = scene.CreateObject("Lamp", "Untagged", &parent);
        auto& blinker = object.AddComponent<Blinker>();
        blinker.StartSequence(blinker.Blink(), "Blink");
        runner.RunFrames(2);
        (c.deactivateParent ? parent : object).SetActive(false);
        // Stopped as soon as SetActive returns, with no frame in between, also when only the
        // parent was switched.
        EXPECT_FALSE(blinker.IsSequenceRunning("Blink"));
        runner.RunFrames(2);
        (c.deactivateParent ? parent : object).SetActive(true);
        runner.RunFrames(2);
        // Still the count from before the switch: waking the object does not bring its stopped
        // sequences back.
        EXPECT_EQ(blinker.blinks, 2);
        EXPECT_EQ(scene.Sequences().RunningCount(blinker), 0u);
    }
}

class Diver : public Component {
  public:
    float depth = 0.0f;
    int surfaced = 0;
    Sequence Dive(float depthArg) {
        depth = depthArg;
        co_await WaitSeconds{depthArg};
        ++surfaced;
    }
    Sequence MakeNamedSequence(std::string_view name, float argument) override {
        if (name == "Dive") {
            return Dive(argument);
        }
        // An empty sequence tells the caller that the name is unknown.
        return {};
    }
};

TEST(SequenceNamedTest, StartsByNameWithOneFloatArgument) {
    Scene scene;
    HeadlessRunner runner(scene, 0.25f);
    auto& diver = scene.CreateObject("Diver").AddComponent<Diver>();
    diver.StartSequence("Dive", 0.5f);
    // The first step runs inside the start call, so the argument has arrived before any frame.
    EXPECT_EQ(diver.depth, 0.5f);
    EXPECT_TRUE(diver.IsSequenceRunning("Dive"));
    // Two steps of 0.25 reach the 0.5 s limit exactly.
    runner.RunFrames(2);
    EXPECT_EQ(diver.surfaced, 1);
    EXPECT_FALSE(diver.IsSequenceRunning("Dive"));

    diver.StartSequence("Dive", 1.0f);
    diver.StopSequence("Dive");
    // Covers 1.5 s, more than the stopped dive's 1 s, so a dive that was still alive would have
    // surfaced.
    runner.RunFrames(6);
    EXPECT_EQ(diver.surfaced, 1);
    EXPECT_TRUE(scene.GetLog().Lines().empty());
}

TEST(SequenceNamedTest, UnknownNameLogsOneError) {
    Scene scene;
    auto& diver = scene.CreateObject("Diver").AddComponent<Diver>();
    diver.StartSequence("Surface", 1.0f);
    // Checked along with the count below, so the error is the only line in the log and it names
    // the unknown sequence in quotes.
    EXPECT_EQ(scene.GetLog().Count(), 1u);
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Error, "'Surface'"), 1u);
    EXPECT_EQ(scene.Sequences().RunningCount(diver), 0u);
}

} // namespace
} // namespace dw
