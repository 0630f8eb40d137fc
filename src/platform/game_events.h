#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw {

/// A notable thing that happened in the game this frame, for traces and tests.
/// `ev` is a short literal word ("spawn", "recycle", "crash"); `tag` and `name`
/// view strings that outlive the frame (object names and tags, literals, or
/// the copies EmitCopy keeps).
struct GameEvent {
    std::string_view ev;
    std::string_view tag;
    std::string_view name;
    double value = 0.0;
};

/// The events of the current frame; the runtime clears it as a frame begins,
/// keeping the finished frame's events for readers that act on whole frames.
class GameEvents {
  public:
    GameEvents() {
        events_.reserve(256);
        previous_.reserve(256);
    }
    void Emit(std::string_view ev, std::string_view tag = {}, std::string_view name = {},
              double value = 0.0) {
        events_.push_back(GameEvent{ev, tag, name, value});
    }
    /// Like Emit, for a name made on the fly: a copy of it is kept as long as the event is.
    void EmitCopy(std::string_view ev, std::string_view tag, std::string name, double value = 0.0) {
        copies_.push_back(std::move(name));
        Emit(ev, tag, copies_.back(), value);
    }
    const std::vector<GameEvent>& Frame() const { return events_; }
    /// Every event of the previous frame, also those emitted after its end-of-frame
    /// sequences or between frames.
    const std::vector<GameEvent>& PreviousFrame() const { return previous_; }
    void BeginFrame() {
        previous_.swap(events_);
        events_.clear();
        previousCopies_.swap(copies_);
        copies_.clear();
    }

  private:
    std::vector<GameEvent> events_;
    std::vector<GameEvent> previous_;
    /// A deque keeps its strings in place as it grows, so the views of
    /// this frame's and the previous frame's events stay valid.
    std::deque<std::string> copies_;
    std::deque<std::string> previousCopies_;
};

} // namespace dw
