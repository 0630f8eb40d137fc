#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dw {

/// One picture to write: 8-bit RGB, rows from the top, `width * 3` bytes a row.
struct ScreenshotJob {
    std::string path;          // the file to write
    bool createFolder = false; // make the file's folder (and its parents) when missing
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

/// What became of one picture: `problem` is empty when the file was written.
struct ScreenshotOutcome {
    std::string path;
    std::string problem;
};

/// The pictures waiting to be written, oldest first. Each holds a whole
/// frame, so the queue is bounded, and a picture for a path already waiting
/// replaces that one, as the later picture would overwrite its file anyway
/// (holding the screenshot key asks for one picture a frame, all of them
/// named after the same second).
class ScreenshotQueue {
  public:
    static constexpr std::size_t kMaxWaiting = 4;

    /// Adds `job`; with kMaxWaiting pictures for other paths waiting it is
    /// refused, and the failed outcome comes back.
    std::optional<ScreenshotOutcome> Push(ScreenshotJob job);
    std::optional<ScreenshotJob> Pop();
    bool Empty() const { return jobs_.empty(); }
    std::size_t Size() const { return jobs_.size(); }

  private:
    std::deque<ScreenshotJob> jobs_;
};

/// Encodes screenshots as PNG and writes them on a worker thread, so a frame
/// only pays for reading its pixels. Each file appears atomically: it is
/// written under a temporary name in its folder and renamed, so its name never
/// shows a part-written picture, and a failed write leaves an older file of
/// that name as it was. The outcomes wait for the frame thread to take them
/// (the worker logs nothing). Where no thread can be started (a browser build
/// without threads) pictures are written at once, in Write.
class ScreenshotWriter {
  public:
    ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    /// Finishes every picture still queued.
    ~ScreenshotWriter();

    /// Queues a picture (see ScreenshotQueue for which are kept).
    void Write(ScreenshotJob job);
    /// Waits until every queued picture has been written or has failed.
    void Finish();
    /// The outcomes since the last call, in the order the pictures finished.
    std::vector<ScreenshotOutcome> TakeOutcomes();

    /// Encodes and writes one picture now, on the calling thread.
    static ScreenshotOutcome WriteNow(const ScreenshotJob& job);

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_; // a picture was queued, or the writer closes
    std::condition_variable idle_; // the queue ran empty
    ScreenshotQueue waiting_;
    std::vector<ScreenshotOutcome> outcomes_;
    bool writing_ = false;
    bool closing_ = false;
    std::thread worker_; // last: it starts once everything above exists
};

} // namespace dw
