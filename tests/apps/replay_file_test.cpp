/*
 * Checks the replay format from both sides: a sample run is encoded to bytes in memory, decoded
 * again and compared field by field. The damage tests start from those valid bytes and change one
 * place, so that a refusal can be tied to one cause. Their offsets repeat the byte layout of the
 * start and of the sample's first frame, so a change of the format or of the sample has to be
 * carried over to them. The last test goes through real paths, where the kind and the size of the
 * file count too.
 */
#include "apps/refusal.h"
#include "apps/replay/replay_file.h"
#include "platform/temp_folder.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

// Any length works here, because the frame offsets below are computed from this text.
constexpr const char* kProgress = R"({"int":{"Coin ammount":2400}})";
/// Where the fields of the sample sit: the start is 34 bytes before its progress text.
constexpr std::size_t kWidthAt = 20;
// The ad faults and the start flags take one byte each and the progress length takes four, which
// puts the text itself at byte 34.
constexpr std::size_t kFaultsAt = 28;
constexpr std::size_t kStartFlagsAt = 29;
constexpr std::size_t kProgressLengthAt = 30;
// The progress text has 29 bytes, so the first frame starts at byte 63: its kind is there, its
// step at 64, its flags at 68, its event count at 69 and its first event at 71. This line must
// stay above the offsets built on it, since they are initialised from top to bottom.
const std::size_t kFirstFrameAt = 34 + std::strlen(kProgress);
const std::size_t kStepAt = kFirstFrameAt + 1;
const std::size_t kFrameFlagsAt = kFirstFrameAt + 5;
const std::size_t kEventCountAt = kFirstFrameAt + 6;
// An event takes 10 bytes: its kind, one byte for a key or finger number at +1, then x at +2 and y
// at +6 as floats.
const std::size_t kEventAt = kFirstFrameAt + 8;

// The read-back test compares key and finger even for kinds that carry neither, so the defaults
// here have to equal what the decoder leaves in those fields.
InputEvent Event(InputEvent::Kind kind, float x = 0.0f, float y = 0.0f, Key key = Key::Space,
                 int finger = 0) {
    InputEvent event;
    event.kind = kind;
    event.position = {x, y};
    event.key = key;
    event.fingerId = finger;
    return event;
}

// Three frames chosen to differ: each frame flag is set in at least one and clear in another, and
// the steps 0 and 0.05 are the two ends of the accepted range. The damage tests rely on the first
// frame starting with a mouse event, and the key and finger test on the order of the third frame's
// events.
Replay Sample() {
    Replay replay;
    replay.start.seed = 77;
    replay.start.width = 800;
    replay.start.height = 600;
    replay.start.progress = kProgress;
    replay.start.adFaults.noFill = true;
    replay.start.adFaults.slowLoad = true;
    replay.start.analytics = false;
    ReplayFrame first;
    first.dtSec = 1.0f / 60.0f;
    first.width = 800;
    first.height = 600;
    first.events = {Event(InputEvent::Kind::MouseMove, 10.5f, -3.0f),
                    Event(InputEvent::Kind::MouseDown, 11, 4)};
    ReplayFrame second = first;
    second.dtSec = 0.05f;
    second.width = 1024;
    second.height = 768;
    second.focusLost = true;
    second.events = {Event(InputEvent::Kind::ReleaseAll)};
    // A copy of the second frame, so it keeps the 1024x768 screen and has to clear the lost focus
    // again.
    ReplayFrame third = second;
    third.dtSec = 0.0f;
    third.focusLost = false;
    third.analyticsReady = true;
    third.quickStart = true;
    third.events = {Event(InputEvent::Kind::KeyDown, 0, 0, Key::Escape),
                    Event(InputEvent::Kind::TouchBegan, 5, 6, Key::Space, 9),
                    Event(InputEvent::Kind::TouchCanceled, 5, 6, Key::Space, 9)};
    replay.frames = {first, second, third};
    return replay;
}

// With `withEnd` false the bytes stop after the last frame, as in a recording that was never
// finished.
std::string Encode(const Replay& replay, bool withEnd = true) {
    ReplayEncoder encoder(replay.start);
    for (const ReplayFrame& frame : replay.frames) {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(encoder.AddFrame(frame));
    }
    if (withEnd) {
        encoder.AddEnd();
    }
    return encoder.Take();
}

// Copies byte by byte, since the fields are not aligned. Nothing checks the range: `at` plus the
// size of T must lie within `bytes`. Callers name T because it sets the width; a plain 5000 would
// be written as a four-byte int and run over the two-byte event count into the first event.
template <class T> void Poke(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value); // the machine is little-endian, as the format is
}

// Floats are compared exactly, as the format stores their bits. The sizes are asserted first, so
// that the loops never index past the shorter list.
void ExpectSameFrames(const std::vector<ReplayFrame>& read, const std::vector<ReplayFrame>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(read[i].dtSec, written[i].dtSec);
        EXPECT_EQ(read[i].width, written[i].width);
        EXPECT_EQ(read[i].height, written[i].height);
        EXPECT_EQ(read[i].focusLost, written[i].focusLost);
        EXPECT_EQ(read[i].analyticsReady, written[i].analyticsReady);
        EXPECT_EQ(read[i].quickStart, written[i].quickStart);
        ASSERT_EQ(read[i].events.size(), written[i].events.size());
        for (std::size_t e = 0; e < read[i].events.size(); ++e) {
            EXPECT_EQ(read[i].events[e].kind, written[i].events[e].kind);
            EXPECT_EQ(read[i].events[e].position.x, written[i].events[e].position.x);
            EXPECT_EQ(read[i].events[e].position.y, written[i].events[e].position.y);
            EXPECT_EQ(read[i].events[e].key, written[i].events[e].key);
            EXPECT_EQ(read[i].events[e].fingerId, written[i].events[e].fingerId);
        }
    }
}

TEST(ReplayFileTest, ReadsBackWhatWasWritten) {
    const Replay written = Sample();
    const Replay read = DecodeReplay(Encode(written), "sample");
    EXPECT_FALSE(read.cutShort);
    EXPECT_EQ(read.start.seed, 77u);
    EXPECT_EQ(read.start.width, 800);
    EXPECT_EQ(read.start.height, 600);
    EXPECT_EQ(read.start.progress, kProgress);
    EXPECT_EQ(read.start.adFaults.ToString(), written.start.adFaults.ToString());
    EXPECT_FALSE(read.start.analytics);
    ExpectSameFrames(read.frames, written.frames);
}

// Each case must be refused with a message that names both the replay and the damaged field.
TEST(ReplayFileTest, DamageIsRefusedNamingTheField) {
    const std::string good = Encode(Sample());
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float infinite = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    // Some of the numbers: resizing to byte 30 + 2 keeps two of the four length bytes, so the
    // start is incomplete; `2u << 20` claims a progress text of 2 MiB; the last 8 bytes hold the
    // frame count of the end mark, changed from 3 to 4; and resizing to the first frame's offset
    // leaves a whole start with nothing after it.
    const std::vector<Case> cases = {
        {"another file", [](std::string& b) { b[0] = 'X'; }, "it is not a Deepwake replay"},
        {"too short", [](std::string& b) { b.resize(5); }, "it is too short to be a replay"},
        {"cut in its start", [](std::string& b) { b.resize(kProgressLengthAt + 2); },
         "it ends inside its start"},
        {"another version", [](std::string& b) { Poke<std::uint32_t>(b, 8, 2); }, "its version is 2"},
        {"no width", [](std::string& b) { Poke<std::int32_t>(b, kWidthAt, 0); }, "screen of 0x600 pixels"},
        {"too wide", [](std::string& b) { Poke<std::int32_t>(b, kWidthAt, 16385); }, "screen of 16385x600"},
        {"unknown fault", [](std::string& b) { b[kFaultsAt] = 0x40; }, "unknown fault of the ads"},
        {"unknown start flag", [](std::string& b) { b[kStartFlagsAt] = 0x10; },
         "its start holds an unknown flag"},
        {"huge progress", [](std::string& b) { Poke<std::uint32_t>(b, kProgressLengthAt, 2u << 20); },
         "larger than a preferences file may be"},
        {"long step", [](std::string& b) { Poke<float>(b, kStepAt, 0.06f); },
         "time step is not from 0 to 0.05 s"},
        {"negative step", [](std::string& b) { Poke<float>(b, kStepAt, -0.01f); }, "time step"},
        {"step not a number", [&](std::string& b) { Poke<float>(b, kStepAt, notANumber); }, "time step"},
        {"unknown frame flag", [](std::string& b) { b[kFrameFlagsAt] = 0x40; },
         "a frame holds an unknown flag"},
        {"too many events", [](std::string& b) { Poke<std::uint16_t>(b, kEventCountAt, 5000); },
         "holds 5000 input events"},
        {"unknown event", [&](std::string& b) { b[kEventAt] = 99; }, "unknown kind 99"},
        {"mouse with an id", [&](std::string& b) { b[kEventAt + 1] = 1; }, "an input event numbered 1"},
        {"far position", [&](std::string& b) { Poke<float>(b, kEventAt + 2, 2.0e6f); }, "position"},
        {"infinite position", [&](std::string& b) { Poke<float>(b, kEventAt + 6, infinite); }, "position"},
        {"unknown record", [](std::string& b) { b[kFirstFrameAt] = 'Q'; }, "a record of unknown kind"},
        {"wrong count", [](std::string& b) { Poke<std::uint64_t>(b, b.size() - 8, 4); },
         "end mark counts 4 frames, but it holds 3"},
        {"bytes after the end", [](std::string& b) { b += 'F'; }, "it goes on after its end mark"},
        {"no frame", [](std::string& b) { b.resize(kFirstFrameAt); }, "it holds no frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so that no damage carries over to the next.
        std::string bytes = good;
        c.damage(bytes);
        const std::string message = test::RefusalOf([&] { DecodeReplay(bytes, "run.replay"); });
        EXPECT_NE(message.find("replay run.replay refused: "), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(ReplayFileTest, KeyAndFingerNumbersOutsideTheirRangeAreRefused) {
    Replay replay = Sample();
    // The end mark takes 9 bytes, its kind and an eight-byte count, and the third frame ends with
    // three events of 10 bytes. Counting back from the end avoids having to know how long the
    // second frame is.
    const std::size_t thirdEvents = Encode(replay).size() - 9 - 3 * 10; // before the end mark and 3 events
    std::string bytes = Encode(replay);
    // `Key::Count` is the first number past the valid keys, so this tests the exact edge.
    bytes[thirdEvents + 1] = static_cast<char>(Key::Count);
    const std::string keyNumber = "a key numbered " + std::to_string(static_cast<int>(Key::Count));
    EXPECT_NE(test::RefusalOf([&] { DecodeReplay(bytes, "r"); }).find(keyNumber), std::string::npos);
    bytes = Encode(replay);
    // The second event of that frame is the touch. Its finger 9 is accepted in the sample, so 10
    // is the first number refused.
    bytes[thirdEvents + 10 + 1] = 10;
    EXPECT_NE(test::RefusalOf([&] { DecodeReplay(bytes, "r"); }).find("a finger numbered 10"),
              std::string::npos);
}

// A missing end mark is no damage: the whole frames are returned and `cutShort` is set. Cutting 5
// bytes lands inside the last 10-byte event, so the third frame is dropped and two remain.
TEST(ReplayFileTest, AFileCutShortPlaysItsWholeFrames) {
    const Replay written = Sample();
    const std::string whole = Encode(written, false);
    // Without the end mark, and cut inside the last frame, as a crash leaves it.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{5}}) {
        SCOPED_TRACE(cut);
        const Replay read = DecodeReplay(whole.substr(0, whole.size() - cut), "crashed");
        EXPECT_TRUE(read.cutShort);
        ExpectSameFrames(read.frames, std::vector<ReplayFrame>(written.frames.begin(),
                                                               written.frames.end() - (cut > 0 ? 1 : 0)));
    }
}

// The encoder keeps to the reader's limits, and a refused frame leaves its frame count unchanged.
TEST(ReplayFileTest, AFrameTheReaderWouldRefuseIsNotWritten) {
    ReplayEncoder encoder(Sample().start);
    ReplayFrame frame = Sample().frames.front();
    frame.events.assign(kMaxReplayEventsPerFrame + 1, Event(InputEvent::Kind::KeyDown));
    EXPECT_FALSE(encoder.AddFrame(frame));
    // The events are cleared first, so that the step of 0.1 s is the only reason left for the
    // second refusal.
    frame.events.clear();
    frame.dtSec = 0.1f;
    EXPECT_FALSE(encoder.AddFrame(frame));
    EXPECT_EQ(encoder.Frames(), 0u);
}

TEST(ReplayFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const TempFolder temp("deepwake-replay-files");
    const fs::path folder(temp.Path());
    fs::create_directories(folder / "a folder");
    const fs::path huge = folder / "huge.replay";
    // The temporary stream closes at the end of this statement, before the file is resized. The
    // file begins with the right eight bytes, so its size is what gets it refused.
    std::ofstream(huge) << "DWREPLAY";
    fs::resize_file(huge, kMaxReplayBytes + 1); // sparse: nothing much is written
    const struct {
        fs::path path;
        const char* message;
    } cases[] = {
        {folder / "missing.replay", "cannot be read"},
        {folder / "a folder", "cannot be read"},
        {huge, "refused: it is larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string message = test::RefusalOf([&] { ReadReplay(c.path.string()); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find(c.path.string()), std::string::npos) << message;
    }
}

} // namespace
} // namespace dw
