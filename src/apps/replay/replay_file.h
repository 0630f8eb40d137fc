#pragma once

#include "platform/input.h"
#include "services/house_ad_faults.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// What a recorded run starts from: everything beside its frames that the run's course depends on.
struct ReplayStart {
    std::uint64_t seed = 1;
    /// The screen in pixels at the first frame.
    int width = 1280;
    int height = 720;
    /// The saved progress as the store held it when the game started, in the preferences file's form.
    std::string progress;
    /// The house ads' faults the game was started with.
    HouseAdFaults adFaults;
    /// The game had an analytics provider (it was not started with --no-analytics).
    bool analytics = true;
};

/// One frame of a recorded run: its time step and everything its input step took in.
struct ReplayFrame {
    float dtSec = 0.0f;
    /// The screen in pixels during the frame.
    int width = 1280;
    int height = 720;
    /// The window lost the keyboard focus before this frame.
    bool focusLost = false;
    /// The analytics check reported success in this frame.
    bool analyticsReady = false;
    /// Before this frame a run was started as --start-at starts one (QuickStart).
    bool quickStart = false;
    /// The raw input events fed before this frame, in their order.
    std::vector<InputEvent> events;
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayFrame> frames;
    /// The file ended without its end mark (the game did not exit normally): `frames` are the whole ones.
    bool cutShort = false;
};

/// The format's version; a file of another version is refused.
constexpr std::uint32_t kReplayVersion = 1;
/// About ten hours of play at 60 frames a second with a little input in every frame.
constexpr std::size_t kMaxReplayBytes = 64u * 1024u * 1024u;
/// More input than this in one frame is not recorded (the recording stops) and not read.
constexpr std::size_t kMaxReplayEventsPerFrame = 4096;
/// A screen position further than this from the window's corner is refused as damage.
constexpr float kMaxReplayCoordinate = 1.0e6f;

/// Turns a run into the bytes of its replay file, piece by piece: the start first, then each frame, then
/// the end mark. Take() hands over what was encoded since it was last called.
class ReplayEncoder {
  public:
    explicit ReplayEncoder(const ReplayStart& start);

    /// False, with nothing added, for a frame the reader would refuse (see kMaxReplayEventsPerFrame).
    bool AddFrame(const ReplayFrame& frame);
    void AddEnd();
    std::string Take();
    std::uint64_t Frames() const { return frames_; }

  private:
    std::string bytes_;
    std::uint64_t frames_ = 0;
    int width_;
    int height_;
};

/// Reads a replay file: a regular file of at most kMaxReplayBytes whose every field is in its range.
/// Throws SimError with a message naming the file and the first fault it found.
Replay ReadReplay(const std::string& path);
/// The same checks on bytes already read; `name` is the file's name for messages.
Replay DecodeReplay(std::string_view bytes, const std::string& name);

} // namespace dw
