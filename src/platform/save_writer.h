#pragma once

#include "platform/log.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dw {

/// Told of every save of a preferences store: a test harness checks what a kill leaves on disk with it, and
/// the browser build copies the saved folder to lasting storage once a save has reached it.
class SaveObserver {
  public:
    virtual ~SaveObserver() = default;
    /// On the frame thread: save number `seq`, with the whole file's text, goes to the writer.
    virtual void Queued(std::uint64_t seq, std::string_view bytes) = 0;
    /// On the writer thread (the caller's, where there is none): save `seq` is done (`ok`: "prefs.json" holds
    /// it durably, renamed and its folder synced, so no kill can take it back) or failed. A save overtaken by
    /// a later one before it started is never written and never reported.
    virtual void Written(std::uint64_t seq, bool ok) = 0;
};

/// Writes preferences files on a thread of its own, so that no frame waits on the disk. It takes whole
/// snapshots of the file's text; a snapshot given while another waits replaces it, since the newer one
/// holds everything. Each write goes to "prefs.json" first and then to its last good copy, each
/// atomically (see WriteFileAtomically). Failures go to standard error at once, and are kept for the
/// frame thread to collect at its next Wait. Where no thread can be started (a browser build without
/// threads, whose files live in memory), Submit writes at once on the caller's thread.
class SaveWriter {
  public:
    /// A write's outcome worth a log line: a failure, or success after a failure.
    struct Report {
        LogLevel level;
        std::string text;
    };

    SaveWriter(std::string folder, std::string path, std::string backupPath, SaveObserver* observer);
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    /// Writes what is still waiting, then ends the thread.
    ~SaveWriter();

    /// Hands a snapshot to the thread and returns at once.
    void Submit(std::uint64_t seq, std::string bytes);
    /// Waits until every snapshot given so far is written or replaced. Returns the reports since the
    /// last Wait, in order.
    std::vector<Report> Wait();
    /// True when the latest write left "prefs.json" holding its snapshot (its last good copy may still
    /// be due: see IsRetryDue).
    bool LastWriteSucceeded();
    /// True when the latest write failed, or its last good copy did: the values need writing again.
    bool IsRetryDue();

  private:
    struct Snapshot {
        std::uint64_t seq;
        std::string bytes;
    };

    void Run();
    /// Writes one snapshot and records its outcome (the lock held when `lock` is given, released while
    /// writing).
    void WriteAndRecord(const Snapshot& snapshot, std::unique_lock<std::mutex>* lock);
    /// Writes one snapshot; returns the report it calls for, if any.
    std::optional<Report> Write(const Snapshot& snapshot, bool& written, bool& copied);

    const std::string folder_;
    const std::string path_;
    const std::string backupPath_;
    SaveObserver* const observer_;

    std::mutex mutex_;
    std::condition_variable workCv_;
    std::condition_variable idleCv_;
    std::optional<Snapshot> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    bool lastWritten_ = true;
    bool lastCopied_ = true;
    std::vector<Report> reports_;

    /// Only the writing thread uses this: an earlier write failed and none has succeeded since.
    bool failing_ = false;
    std::thread thread_;
    bool threaded_ = false;
};

} // namespace dw
