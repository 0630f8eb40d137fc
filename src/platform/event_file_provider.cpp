/*
 * Appends analytics events to a file without making the calling thread wait for the disk.
 * CheckAndFixDependenciesAsync starts a worker that opens the file, passes on the outcome and then
 * writes batches swapped out of the queue that LogEvent fills. mutex_ guards the queue, the
 * reports and the stop flag, while the descriptor, the byte count and the fault flag are the
 * worker's and need no lock. Problems go back as reports, which reach the log when TakeReports is
 * called.
 */
#include "platform/event_file_provider.h"

#include "platform/analytics_event_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace dw {

namespace {

/// Events waiting for the worker beyond this are dropped: a disk that stalls must not let the queue grow
/// without bound.
constexpr std::size_t kMaxPending = 1024;

/// OpenFile's answer for a name that holds something other than a regular file.
constexpr int kNotRegularFile = -1;

std::string ErrorText(int error) {
    // errno values are positive, so the negative marker cannot collide with one; it must be picked
    // out before error_code is asked for a message.
    if (error == kNotRegularFile) {
        return "not a regular file";
    }
    return std::error_code(error, std::generic_category()).message();
}

/// Creates each missing folder of `folder`, private to the user as the XDG rules ask.
void MakeFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    // For /a/b this tries /, then /a, then /a/b. The results are ignored: mkdir fails harmlessly
    // on a folder that exists, and a real failure shows when OpenFile cannot open the file.
    for (const std::filesystem::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);
    }
}

bool WriteAll(int fd, const std::string& text, int& error) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take just part of the text, so each pass goes on from the first byte not yet
        // written.
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string EventFileProvider::StateFolder(const char* xdgStateHome, const char* home) {
    // A relative path in either is invalid by the XDG rules and is not used.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        return (std::filesystem::path(xdgStateHome) / "deepwake").string();
    }
    if (home != nullptr && home[0] == '/') {
        return (std::filesystem::path(home) / ".local" / "state" / "deepwake").string();
    }
    return {};
}

std::string EventFileProvider::DefaultFolder() {
    return StateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

EventFileProvider::EventFileProvider(EventFileSettings settings) : settings_(std::move(settings)) {}

EventFileProvider::~EventFileProvider() {
    {
        // The flag is set under the mutex so that the worker cannot test it, miss the change and
        // then sleep through the notification.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::string EventFileProvider::FilePath() const {
    return (std::filesystem::path(settings_.folder) / kFileName).string();
}

void EventFileProvider::CheckAndFixDependenciesAsync(CheckDone done) {
    // A thread stays joinable after its function has returned, so a repeated call is ignored even
    // when the first check failed.
    if (worker_.joinable()) {
        return;
    }
    worker_ = std::thread([this, done = std::move(done)] { Work(done); });
}

void EventFileProvider::LogEvent(std::string_view name) {
    // The time is taken here, on the caller's thread, so a wait in the queue does not shift an
    // event's timestamp. Events logged before the worker starts are queued as well.
    Pending event{std::string(name), settings_.nowMs()};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.size() >= kMaxPending) {
            return;
        }
        queue_.push_back(std::move(event));
    }
    wake_.notify_one();
}

void EventFileProvider::TakeReports(Log& log) {
    if (!hasReports_.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<LogLine> reports;
    {
        // The flag is cleared under the same lock as the swap, so a report added later sets it
        // again and is not lost. The log is written after unlocking, on the caller's thread.
        const std::lock_guard<std::mutex> lock(mutex_);
        reports.swap(reports_);
        hasReports_.store(false, std::memory_order_release);
    }
    for (const LogLine& line : reports) {
        log.Write(line.level, line.text);
    }
}

void EventFileProvider::Work(const CheckDone& done) {
    const AnalyticsStatus status = Open();
    // Runs on the worker thread, with the mutex not held and before any queued event is written.
    done(status);
    if (status != AnalyticsStatus::Available) {
        return;
    }
    std::vector<Pending> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping, so events still queued at
            // shutdown are written before the loop ends.
            if (queue_.empty()) {
                break;
            }
            // Swapping keeps the lock short: the disk writes happen on the worker's own vector
            // while LogEvent fills the other one.
            batch.swap(queue_);
        }
        for (const Pending& event : batch) {
            Write(event);
        }
        batch.clear();
    }
    ::close(fd_);
    fd_ = -1;
}

AnalyticsStatus EventFileProvider::Open() {
    if (settings_.folder.empty()) {
        Report(LogLevel::Error, "Analytics: no folder for the events file (XDG_STATE_HOME and HOME are not "
                                "absolute paths); nothing is recorded");
        return AnalyticsStatus::NoStorageFolder;
    }
    MakeFolders(settings_.folder);
    const int error = OpenFile();
    if (error != 0) {
        Report(LogLevel::Error,
               "Analytics: cannot write " + FilePath() + ": " + ErrorText(error) + "; nothing is recorded");
        return AnalyticsStatus::StorageNotWritable;
    }
    return AnalyticsStatus::Available;
}

int EventFileProvider::OpenFile() {
    // Non-blocking, so that a pipe left under the file's name fails at once instead of waiting.
    const int fd = ::open(FilePath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNotRegularFile;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    fd_ = fd;
    // What earlier launches left in the file counts towards the size limit too.
    fileBytes_ = static_cast<std::uintmax_t>(info.st_size);
    return 0;
}

void EventFileProvider::Write(const Pending& event) {
    const std::string text = AnalyticsEventLine(event.name, event.timeMs, settings_.sessionId);
    // With the default limit of 1048576, a file of 1048500 bytes and a line of 100 would reach
    // 1048600, so the file is rotated first. An empty file takes a line of any length, or an
    // oversized line would rotate without end. A negative fd_ means an earlier reopen failed, and
    // Rotate then just retries the open.
    if (fd_ < 0 || (fileBytes_ > 0 && fileBytes_ + text.size() > settings_.maxFileBytes)) {
        const int error = Rotate();
        if (error != 0) {
            ReportWriteFault("cannot start a new " + FilePath(), error);
            return;
        }
    }
    int error = 0;
    if (!WriteAll(fd_, text, error)) {
        // A line cut short (a full disk) is taken back, so the file holds only whole lines.
        if (::ftruncate(fd_, static_cast<off_t>(fileBytes_)) != 0) {
            error = errno;
        }
        ReportWriteFault("cannot write " + FilePath(), error);
        return;
    }
    // Advanced only after a whole line is written, so until then it is the length to cut a partial
    // line back to.
    fileBytes_ += text.size();
    writeFaultReported_ = false;
}

int EventFileProvider::Rotate() {
    if (fd_ >= 0) {
        const std::string path = FilePath();
        // Renaming comes before closing: if it fails, fd_ is still open on the current file and
        // the next event tries the rotation again.
        if (std::rename(path.c_str(), (path + ".1").c_str()) != 0) {
            return errno;
        }
        ::close(fd_);
        fd_ = -1;
    }
    return OpenFile();
}

void EventFileProvider::ReportWriteFault(const std::string& what, int error) {
    if (!writeFaultReported_) {
        writeFaultReported_ = true;
        Report(LogLevel::Warning, "Analytics: " + what + ": " + ErrorText(error) +
                                      "; events are dropped until a write succeeds");
    }
}

void EventFileProvider::Report(LogLevel level, std::string text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(LogLine{level, std::move(text)});
    hasReports_.store(true, std::memory_order_release);
}

} // namespace dw
