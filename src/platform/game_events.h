#pragma once

#include <string_view>
#include <vector>

namespace dw {

/// A notable thing that happened in the game this frame, for traces and tests.
/// `ev` is a short literal word ("spawn", "recycle", "crash"); `tag` and `name`
/// view strings that outlive the frame (object names and tags, literals).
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
    const std::vector<GameEvent>& Frame() const { return events_; }
    /// Every event of the previous frame, also those emitted after its end-of-frame
    /// sequences or between frames.
    const std::vector<GameEvent>& PreviousFrame() const { return previous_; }
    void BeginFrame() {
        previous_.swap(events_);
        events_.clear();
    }

  private:
    std::vector<GameEvent> events_;
    std::vector<GameEvent> previous_;
};

} // namespace dw
