/*
 * Passes whole snapshots of a file's text to a writer thread through a single waiting slot. Submit
 * fills the slot and wakes Run, which empties it, writes with the mutex released, then records the
 * outcome under the mutex again. Wait sleeps until the slot is empty and no write is running, then
 * takes the collected reports. If the thread could not start, Submit does the same write and
 * recording itself.
 */
#include "platform/save_writer.h"

#include "platform/atomic_file.h"

#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace dw {

SaveWriter::SaveWriter(std::string folder, std::string path, std::string backupPath, SaveObserver* observer)
    : folder_(std::move(folder)), path_(std::move(path)), backupPath_(std::move(backupPath)),
      observer_(observer) {
    try {
        // Started in the body, when all members are initialised, because Run uses them at once.
        // Run does not read threaded_, which is set only after the thread exists.
        thread_ = std::thread([this] { Run(); });
        threaded_ = true;
    } catch (const std::system_error&) {
        threaded_ = false;
    }
}

SaveWriter::~SaveWriter() {
    if (!threaded_) {
        return;
    }
    {
        // Setting the flag under the mutex keeps it from falling between Run's test and its sleep,
        // where the wake-up would be lost and join would hang.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    workCv_.notify_one();
    thread_.join();
}

void SaveWriter::Submit(std::uint64_t seq, std::string bytes) {
    if (!threaded_) {
        WriteAndRecord(Snapshot{seq, std::move(bytes)}, nullptr);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Overwrites a snapshot still waiting: if 6 and then 7 arrive while 5 is being written, 7
        // is written next and 6 never is.
        pending_ = Snapshot{seq, std::move(bytes)};
    }
    workCv_.notify_one();
}

std::vector<SaveWriter::Report> SaveWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Both tests are needed, since Run empties the slot before it starts writing.
    idleCv_.wait(lock, [this] { return !pending_ && !busy_; });
    return std::exchange(reports_, {});
}

// True before the first write, and during a write still the outcome of the one before; call Wait
// first for the outcome of the latest Submit.
bool SaveWriter::LastWriteSucceeded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastWritten_;
}

bool SaveWriter::IsRetryDue() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !lastWritten_ || !lastCopied_;
}

void SaveWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        workCv_.wait(lock, [this] { return pending_ || stopping_; });
        // Stopping still writes what waits: at exit every save asked for reaches the disk.
        if (!pending_) {
            return;
        }
        const Snapshot snapshot = std::move(*pending_);
        pending_.reset();
        // Set under the same hold of the lock that emptied the slot, so Wait cannot see the writer
        // as idle in between.
        busy_ = true;
        WriteAndRecord(snapshot, &lock);
        busy_ = false;
        idleCv_.notify_all();
    }
}

void SaveWriter::WriteAndRecord(const Snapshot& snapshot, std::unique_lock<std::mutex>* lock) {
    if (lock != nullptr) {
        // Released so that Submit on another thread need not wait for the disk.
        lock->unlock();
    }
    bool written = false;
    bool copied = false;
    std::optional<Report> report = Write(snapshot, written, copied);
    if (lock != nullptr) {
        lock->lock();
    }
    lastWritten_ = written;
    lastCopied_ = copied;
    if (report) {
        reports_.push_back(std::move(*report));
    }
}

std::optional<SaveWriter::Report> SaveWriter::Write(const Snapshot& snapshot, bool& written, bool& copied) {
    std::string error;
    if (!folder_.empty()) {
        std::error_code code;
        std::filesystem::create_directories(folder_, code);
        if (code) {
            error = "cannot create folder " + folder_ + ": " + code.message();
        }
    }
    // A folder error leaves text in error, which skips the write and ends up in the report.
    written = error.empty() && WriteFileAtomically(folder_, path_, snapshot.bytes, error);
    if (observer_ != nullptr) {
        // Called before the copy is attempted and without the mutex held, so ok says nothing about
        // the copy.
        observer_->Written(snapshot.seq, written);
    }
    std::optional<Report> report;
    if (!written) {
        report = Report{LogLevel::Error, "Could not save preferences to " + path_ + " (" + error +
                                             "); the values are kept and the next save tries again"};
    } else {
        // Reached only once the main file is written, so a failed save leaves the earlier copy as
        // it was.
        copied = WriteFileAtomically(folder_, backupPath_, snapshot.bytes, error);
        if (!copied) {
            // The store itself is on disk; the copy stays due, so the next save writes it again.
            report = Report{LogLevel::Error, "Saved preferences to " + path_ +
                                                 " but could not update the last good copy (" + error +
                                                 "); the next save tries again"};
        } else if (failing_) {
            report =
                Report{LogLevel::Info, "Saved preferences to " + path_ + " again after an earlier failure"};
        }
    }
    // A missed copy counts as failing too. If the main write fails, then only the copy fails, then
    // both succeed, the reports are Error, Error, Info, and further successes report nothing.
    failing_ = !written || !copied;
    if (report) {
        Log::PrintLine(report->level, report->text);
    }
    return report;
}

} // namespace dw
