/*
 * Records a running game on two threads. The game thread encodes frames and queues finished
 * chunks, and a worker appends them to the file in queue order. The queue, the closing flag and
 * the write problem are shared under the mutex; the encoder, the recording flag and the log calls
 * stay with the game thread. Finish queues the end mark, lets the worker drain the queue, joins it
 * and only then closes the file.
 */
#include "apps/replay/replay_recorder.h"

#include "apps/replay/replay_folder.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/scene.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace dw {

namespace {

bool AnalyticsReadyIn(const GameEvents& events) {
    for (const GameEvent& event : events.Frame()) {
        if (event.ev == "analyticsReady") {
            return true;
        }
    }
    return false;
}

/// Writes all of `bytes`; false with errno set when the disk refuses.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where the last one
        // ended; an interrupted call is simply repeated.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

ReplayRecorder::ReplayRecorder(Scene& scene, const std::string& folder, const ReplayStart& start,
                               std::time_t startedAt, long processId)
    : scene_(scene), log_(scene.GetLog()), encoder_(start) {
    Open(folder, startedAt, processId);
    // Without a file no worker starts and no input is captured, and Finish returns at once because
    // the descriptor is still -1.
    if (!recording_) {
        return;
    }
    scene_.GetInput().RecordInto(&pending_);
    worker_ = std::thread(&ReplayRecorder::Work, this);
    // The encoded start goes out at once, not with the first 30 frames, so even a very short run
    // has it queued for the file.
    Hand(encoder_.Take());
}

ReplayRecorder::~ReplayRecorder() {
    Finish();
}

void ReplayRecorder::Open(const std::string& folder, std::time_t startedAt, long processId) {
    if (folder.empty()) {
        log_.Warning("Replay: this run is not recorded: neither XDG_STATE_HOME nor HOME is an absolute path");
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        log_.Warning("Replay: this run is not recorded: cannot make the folder " + folder + " (" +
                     error.message() + ")");
        return;
    }
    // The new file makes the kept number whole again.
    RemoveOldReplays(folder, kKeptReplays - 1, log_);
    const std::string path = (std::filesystem::path(folder) / ReplayFileName(startedAt, processId)).string();
    // O_EXCL makes an existing name an error, so an earlier recording is never overwritten.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        log_.Warning("Replay: this run is not recorded: " + ErrnoText("cannot create", path, errno));
        return;
    }
    path_ = path;
    recording_ = true;
    log_.Info("Replay: recording this run to " + path_);
}

void ReplayRecorder::AfterFrame(bool focusLost) {
    if (!recording_) {
        return;
    }
    // The worker only notes its fault; it is picked up here so that the log and the input capture
    // are handled on the game thread.
    ReportWriteProblem();
    frame_.dtSec = scene_.GetTime().DeltaTime();
    frame_.width = scene_.GetScreen().width;
    frame_.height = scene_.GetScreen().height;
    frame_.focusLost = focusLost;
    frame_.analyticsReady = AnalyticsReadyIn(scene_.Events());
    // The mark belongs to one frame, so reading it also clears it.
    frame_.quickStart = std::exchange(quickStart_, false);
    // The swap gives this frame its events and hands the previous frame's buffer back for reuse.
    // The scene's input keeps pointing at the same vector object, so it needs no new RecordInto
    // call.
    frame_.events.swap(pending_);
    pending_.clear();
    const bool added = encoder_.AddFrame(frame_);
    if (!added) {
        Stop("frame " + std::to_string(scene_.GetTime().FrameCount()) +
             " cannot be recorded (more input events than a frame may hold, or a screen or time step "
             "outside the game's range); the recording ends before it");
        return;
    }
    if (encoder_.Frames() % kFramesPerWrite == 0) {
        Hand(encoder_.Take());
    }
}

bool ReplayRecorder::Finish() {
    // A repeated call, such as the destructor's after an explicit Finish, gives the first call's
    // result again, because any write problem has cleared the recording flag by then.
    if (finished_ || fd_ < 0) {
        return recording_;
    }
    finished_ = true;
    const bool whole = recording_;
    if (recording_) {
        encoder_.AddEnd();
        // The last bytes must be queued before closing is set, or the worker could find an empty
        // queue and leave without them.
        Hand(encoder_.Take());
        scene_.GetInput().RecordInto(nullptr);
    }
    {
        // Setting the flag under the lock keeps it from slipping in between the worker's check and
        // its sleep, which would lose the wake-up.
        const std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
    // The worker has ended, so its problem text can be read without the lock. An earlier write
    // fault is kept over a sync fault.
    if (::fsync(fd_) != 0 && writeProblem_.empty()) {
        writeProblem_ = ErrnoText("cannot sync", path_, errno);
    }
    ::close(fd_);
    fd_ = -1;
    ReportWriteProblem();
    if (whole && writeProblem_.empty()) {
        log_.Info("Replay: recorded " + std::to_string(encoder_.Frames()) + " frames to " + path_);
        return true;
    }
    return false;
}

void ReplayRecorder::Hand(std::string bytes) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        chunks_.push_back(std::move(bytes));
    }
    wake_.notify_one();
}

void ReplayRecorder::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !chunks_.empty(); });
        // Waking with an empty queue means closing is set and every chunk has been taken.
        if (chunks_.empty()) {
            return;
        }
        std::string chunk = std::move(chunks_.front());
        chunks_.pop_front();
        if (!writeProblem_.empty()) {
            continue; // the file is already incomplete: nothing more goes into it
        }
        // The disk write runs unlocked, so Hand never waits for it. The error number is saved
        // before locking again, which could change it.
        lock.unlock();
        const bool wrote = WriteAll(fd_, chunk);
        const int error = errno;
        lock.lock();
        if (!wrote) {
            writeProblem_ = ErrnoText("cannot write", path_, error);
        }
    }
}

void ReplayRecorder::Stop(const std::string& problem) {
    // The file stays open until Finish, which adds no end mark once this flag is off.
    recording_ = false;
    scene_.GetInput().RecordInto(nullptr);
    log_.Warning("Replay: " + path_ + ": " + problem + ".");
}

void ReplayRecorder::ReportWriteProblem() {
    std::string problem;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        problem = writeProblem_;
    }
    if (problem.empty() || problemReported_) {
        return;
    }
    problemReported_ = true;
    recording_ = false;
    scene_.GetInput().RecordInto(nullptr);
    log_.Warning("Replay: " + problem + "; the rest of this run is not recorded, the game plays on.");
}

} // namespace dw
