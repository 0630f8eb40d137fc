#pragma once

#include "platform/folder_lock.h"
#include "platform/log.h"
#include "platform/prefs_file.h"
#include "platform/save_writer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw {

/// Small typed key/value store for settings and progress, kept in "prefs.json" in one folder.
///
/// What it guarantees:
/// - Saves replace the file atomically and keep a last good copy ("prefs.json.bak") beside it; once a
///   save is done (SaveObserver::Written), no kill or crash takes it back.
/// - Saves asked for with RequestSave are written together when the frame ends, on a writer thread, so
///   no frame waits on the disk; every save asked for is written before the store goes away.
/// - It never replaces a value it found without keeping the original: a file it cannot read whole and
///   right is kept aside as "prefs.json.corrupt-N"; a key the file lacks, or holds in a form that does
///   not fit, is taken from the last good copy when the copy holds it right.
/// - A file it may not read (permission denied) is not damage: it is left alone and nothing is written
///   over it while this store lives.
/// - One store per folder at a time, in this process or any other (FolderLock).
class Preferences {
  public:
    /// The file's name in its folder.
    static constexpr const char* kFileName = "prefs.json";

    /// Opens the store in `folder` (creating the folder), takes its lock and loads at once. Throws
    /// PreferencesInUse when another store holds the folder.
    Preferences(Log& log, std::string folder);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    /// Writes every save asked for and waits for it.
    ~Preferences();

    /// $XDG_DATA_HOME/deepwake, else $HOME/.local/share/deepwake, else ./deepwake-data.
    static std::string DefaultFolder();

    bool HasKey(std::string_view key) const;
    /// The value of an int key; a missing key or one of another type reads as `defaultValue`.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The value of a float key; a missing key or one of another type reads as `defaultValue`.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The value of a text key; a missing key or one of another type reads as `defaultValue`.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    /// The key's int, or nothing when the key is missing or holds something else (no warning).
    std::optional<int> FindInt(std::string_view key) const;
    std::optional<std::string> FindString(std::string_view key) const;
    /// The key's value as the last good copy held it when the store was opened, if it held an int.
    std::optional<int> CopyInt(std::string_view key) const;
    std::optional<std::string> CopyString(std::string_view key) const;
    /// Every value held now, in the file's form (what a recorded run starts from).
    std::string ValuesText() const;
    /// The key's value as the file shows it, for messages ("4242.5", "\"ten\""); empty when missing.
    std::string ShownValue(std::string_view key) const;

    /// Setters replace whatever the key held, of any type. A key or text that is not valid UTF-8,
    /// or a float that is not finite, cannot be stored in the file: it is refused with a warning.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    /// Asks for a save without waiting. Every request of a frame is written as one save when the frame
    /// ends (StartRequestedSave); a failed write is tried again with the next change, and at exit.
    void RequestSave();
    /// What StartRequestedSave did with the requests of the frame.
    struct SaveStart {
        /// RequestSave calls since the last start; 0 when none was made.
        int requests = 0;
        /// "write" (the values went to the writer), "unchanged" (nothing new to write) or "refused" (the
        /// store writes nothing this session).
        const char* outcome = "unchanged";
    };
    /// Hands the values to the writer thread when a save was asked for and something changed; returns
    /// at once. The frame calls it as it ends.
    SaveStart StartRequestedSave();
    /// Starts any save asked for (and one more try of a write that failed earlier) and waits until
    /// everything given to the writer is written. True when the file on disk now holds every value saved.
    /// Logs the outcome of every failed write.
    bool WaitForSaves();
    /// Writes the store now and waits: RequestSave, then WaitForSaves.
    bool Save();

    /// Before a value it found is replaced: keeps a copy of the file the values were loaded from, as it
    /// was, under the first free "<file>.corrupt-N" (once while the store lives). Returns that name, or
    /// empty when no copy could be written, in which case the store writes nothing more while it lives.
    std::string KeepLoadedFileAside();
    /// The int the file on disk holds for the key now (read afresh), or nothing when it cannot be read.
    std::optional<int> ReadBackInt(std::string_view key) const;

    /// Sets the observer told of every save; call it before the first save.
    void SetSaveObserver(SaveObserver* observer) { observer_ = observer; }

    /// False when the store writes nothing while it lives (see RefuseWrites); WhyRefused says why.
    bool WritesAllowed() const { return refusal_.empty(); }
    const std::string& WhyRefused() const { return refusal_; }

    const std::string& Folder() const { return folder_; }
    const std::string& FilePath() const { return filePath_; }
    const std::string& BackupPath() const { return backupPath_; }

  private:
    void Load();
    /// prefs.json loaded: fills in from the last good copy what the file lacks or cannot hold.
    void MergeFromCopy(const PrefsFile& copy);
    /// One warning for each entry that is still kept in a form that does not fit its section.
    void NoteUnfitEntries();
    /// prefs.json could not be loaded but its last good copy could: takes the copy whole; adds to `said`.
    void LoadCopyInstead(PrefsFile& copy, PrefsFile::Status mainStatus, std::vector<std::string>& said);
    /// Moves a damaged file to the first free "<path>.corrupt-N" name and adds what it did to `said`
    /// (`what` names the file). False when it could not: then nothing is written while the store lives.
    bool MoveAside(const std::string& what, const std::string& path, const std::string& problem,
                   std::vector<std::string>& said);
    /// A file that may not be read is not written over while the store lives; says so.
    void RefuseWritesOverUnreadable(PrefsFile::Status mainStatus, PrefsFile::Status copyStatus);
    /// From now on nothing is written while the store lives; the reason is reported with the first
    /// refused save.
    void RefuseWrites(std::string reason);
    void Store(std::string_view key, PrefsValue value);
    /// False (with a warning) when the key or text could not be written to the file faithfully.
    bool CanStore(std::string_view key, std::string_view text);
    void WarnWrongType(std::string_view key, const PrefsValue& value, PrefsType wanted) const;
    void LogReports(const std::vector<SaveWriter::Report>& reports);

    Log& log_;
    std::string folder_;
    std::string filePath_;
    std::string backupPath_;
    FolderLock lock_;
    PrefsValues values_;
    /// The last good copy as it was at open.
    PrefsValues copy_;
    /// The file the values came from and its bytes, kept until they are first written over.
    std::string loadedPath_;
    std::string loadedBytes_;
    std::string keptAsidePath_;
    /// Keys already reported for a read of the wrong type, so a read in a loop does not flood the log.
    mutable std::set<std::pair<std::string, PrefsType>> warnedReads_;
    bool dirty_ = false;
    int saveRequests_ = 0;
    std::uint64_t lastSeq_ = 0;
    std::string refusal_;
    bool refusalReported_ = false;
    SaveObserver* observer_ = nullptr;
    std::unique_ptr<SaveWriter> writer_; // last: it writes what waits before the rest goes
};

} // namespace dw
