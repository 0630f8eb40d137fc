#pragma once

#include "apps/replay/replay_file.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dw {

class Log;
class Scene;

/// Records a game in a window to a replay file: the start it is given, then every frame's time step,
/// screen and raw input. A frame only encodes into memory; every half second of frames goes to a writer
/// thread that appends it to the file, so no frame waits on the disk and a crash loses at most the last
/// half second. Finish (or the destructor) writes the rest and the end mark.
///
/// Faults (no folder, a folder or file that cannot be written, a full disk) give one line in the log, and
/// the game plays on unrecorded from there.
class ReplayRecorder {
  public:
    /// Frames encoded before they are handed to the writer.
    static constexpr std::uint64_t kFramesPerWrite = 30;

    /// Opens a new file in `folder` (made when missing), named after `startedAt` and `processId`, and keeps
    /// only the kKeptReplays newest recordings there; then records the scene's raw input from here on.
    ReplayRecorder(Scene& scene, const std::string& folder, const ReplayStart& start, std::time_t startedAt,
                   long processId);
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    ~ReplayRecorder();

    /// Before the next frame a run is started as --start-at starts one (QuickStart).
    void MarkQuickStart() { quickStart_ = true; }
    /// Records the frame that just ran; `focusLost` when the window lost the focus before it.
    void AfterFrame(bool focusLost);
    /// Writes what is left and the end mark and waits for the disk. True when the whole run is in the file.
    bool Finish();

    /// The file recorded into; empty when none could be opened.
    const std::string& Path() const { return path_; }
    bool IsRecording() const { return recording_; }

  private:
    void Open(const std::string& folder, std::time_t startedAt, long processId);
    void Hand(std::string bytes);
    void Work();
    /// Stops recording with one line in the log saying why.
    void Stop(const std::string& problem);
    void ReportWriteProblem();

    Scene& scene_;
    Log& log_;
    ReplayEncoder encoder_;
    ReplayFrame frame_;
    std::vector<InputEvent> pending_;
    std::string path_;
    bool recording_ = false;
    bool finished_ = false;
    bool quickStart_ = false;
    bool problemReported_ = false;
    int fd_ = -1;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> chunks_;
    bool closing_ = false;
    std::string writeProblem_;
    std::thread worker_; // last: it starts once everything above exists
};

} // namespace dw
