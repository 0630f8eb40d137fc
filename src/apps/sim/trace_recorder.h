#pragma once

#include "apps/sim/trace_writer.h"

#include <cstddef>
#include <optional>
#include <string>

namespace dw {

class Scene;

/// Makes the trace line of each frame of the real game scene (see TraceFrame)
/// and writes it when a file is given, for the simulator and the window game.
class TraceRecorder {
  public:
    /// With an empty `path` the lines are only kept. `flushEachLine` makes each
    /// line reach the file at once, for a reader that follows a running game.
    /// Throws SimError when the file cannot be opened.
    explicit TraceRecorder(const std::string& path, bool flushEachLine = false);

    /// Records the frame the scene has just run.
    void Record(Scene& scene);
    /// The line of the latest recorded frame, made when asked for: ask before the next frame runs
    /// (it reads that frame's events).
    const std::string& LastLine() const;
    /// Closes the file, if any. False with `error` saying why when a line could not be written whole.
    bool Close(std::string& error);

  private:
    std::optional<TraceWriter> writer_;
    bool flushEachLine_;
    TraceFrame frame_;
    mutable std::string lastLine_;
    mutable bool lineMade_ = false;
    std::size_t loggedLines_ = 0;
};

} // namespace dw
