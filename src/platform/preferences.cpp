/*
 * Holds typed values in memory, loads them from a JSON file or its last good copy, and hands whole
 * snapshots of them to a writer thread. Opening takes the folder lock first, then reads both
 * files, sets damaged ones aside and fills gaps from the copy. After that, setters change the map
 * and mark it dirty, RequestSave counts requests, and StartRequestedSave turns them into one
 * write. A refusal reason, once set by any step, stays for the life of the store and stops every
 * later write, while reads and setters go on working in memory.
 */
#include "platform/preferences.h"

#include "platform/atomic_file.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace dw {

namespace {

constexpr const char* kBackupSuffix = ".bak";
// A number counted up from 1 follows this, so earlier files set aside keep their names.
constexpr const char* kCorruptSuffix = ".corrupt-";
/// Keys named in one message before the rest are only counted.
constexpr std::size_t kKeysNamed = 6;

// An unfit value answers with the section it was found in, which lets MergeFromCopy tell whether
// the copy holds the same key under the same type.
PrefsType TypeOf(const PrefsValue& value) {
    if (std::holds_alternative<int>(value)) {
        return PrefsType::Int;
    }
    if (std::holds_alternative<float>(value)) {
        return PrefsType::Float;
    }
    if (const auto* unfit = std::get_if<UnfitValue>(&value)) {
        return unfit->section;
    }
    return PrefsType::Text;
}

/// `"a", "b" and 3 more`, for a message about several keys (each already quoted).
std::string KeyList(const std::vector<std::string>& keys) {
    std::string list;
    // With 8 keys the first 6 are named and the text ends in "and 2 more"; with exactly 6 there is
    // no such ending.
    for (std::size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) {
        list += (i == 0 ? "" : ", ") + keys[i];
    }
    if (keys.size() > kKeysNamed) {
        list += " and " + std::to_string(keys.size() - kKeysNamed) + " more";
    }
    return list;
}

/// The key's value when it is of type T; nothing when it is missing or of another type.
template <class T> std::optional<T> Held(const PrefsValues& values, std::string_view key) {
    // The value is copied out, so the result outlives the map, which ReadBackInt relies on when it
    // passes a temporary one. An UnfitValue matches no T asked for here and so gives nothing.
    const auto it = values.find(key);
    const T* value = it == values.end() ? nullptr : std::get_if<T>(&it->second);
    return value != nullptr ? std::optional<T>(*value) : std::nullopt;
}

/// The first "<path>.corrupt-N" that nothing has taken.
std::string FreeCorruptName(const std::string& path) {
    // The name is free only at the moment of the check; nothing reserves it for the caller.
    for (int n = 1;; ++n) {
        std::string name = path + kCorruptSuffix + std::to_string(n);
        if (!PathExists(name)) {
            return name;
        }
    }
}

} // namespace

// Members are built in the order they are declared, so the paths are ready and the lock is held
// before Load reads or renames anything. If taking the lock throws, neither file has been touched.
Preferences::Preferences(Log& log, std::string folder)
    : log_(log), folder_(std::move(folder)),
      filePath_((std::filesystem::path(folder_) / Preferences::kFileName).string()),
      backupPath_(filePath_ + kBackupSuffix), lock_(folder_) {
    Load();
}

// The wait runs while the lock, the values and the log are still there, so the Log passed in must
// outlive the store. Changes nobody asked to save are not written here, unless a failed write is
// due for another try, which takes all current values with it.
Preferences::~Preferences() {
    WaitForSaves();
}

std::string Preferences::DefaultFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return (std::filesystem::path(dataHome) / "deepwake").string();
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and leads to the fallback below, which is relative to the
    // working directory.
    if (home != nullptr && home[0] != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "deepwake").string();
    }
    return "./deepwake-data";
}

// True for an entry that does not fit its type as well, so a key can exist while the typed reads
// still give their default.
bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Types must match exactly, here and in the other two getters: a key holding the float 2.0 is not
// converted to an int but gives the default and a warning. A missing key gives the default
// silently.
int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    if (const int* value = std::get_if<int>(&it->second)) {
        return *value;
    }
    WarnWrongType(key, it->second, PrefsType::Int);
    return defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    if (const float* value = std::get_if<float>(&it->second)) {
        return *value;
    }
    WarnWrongType(key, it->second, PrefsType::Float);
    return defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    if (const std::string* value = std::get_if<std::string>(&it->second)) {
        return *value;
    }
    WarnWrongType(key, it->second, PrefsType::Text);
    return std::string(defaultValue);
}

std::optional<int> Preferences::FindInt(std::string_view key) const {
    return Held<int>(values_, key);
}

std::optional<std::string> Preferences::FindString(std::string_view key) const {
    return Held<std::string>(values_, key);
}

// Reads the snapshot Load took of the copy. Later saves do not change it, and it is empty when the
// copy was missing, damaged or unreadable.
std::optional<int> Preferences::CopyInt(std::string_view key) const {
    return Held<int>(copy_, key);
}

std::optional<std::string> Preferences::CopyString(std::string_view key) const {
    return Held<std::string>(copy_, key);
}

std::string Preferences::ValuesText() const {
    return SerializePrefs(values_);
}

std::string Preferences::ShownValue(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return {};
    }
    if (const int* number = std::get_if<int>(&it->second)) {
        return std::to_string(*number);
    }
    if (const float* real = std::get_if<float>(&it->second)) {
        return std::to_string(*real);
    }
    if (const std::string* text = std::get_if<std::string>(&it->second)) {
        return QuotePrefsText(*text);
    }
    // Only an unfit entry is left by now; its kept JSON text is shown in place of a typed value.
    return ShownText(std::get<UnfitValue>(it->second).json);
}

void Preferences::SetInt(std::string_view key, int value) {
    if (CanStore(key, "")) {
        Store(key, value);
    }
}

void Preferences::SetFloat(std::string_view key, float value) {
    // JSON has no form for NaN or infinity; the library would write null, which the next load
    // would treat as an entry that does not fit.
    if (!std::isfinite(value)) {
        log_.Warning("Preference " + QuotePrefsText(key) + " not stored: " + std::to_string(value) +
                     " is not a finite number");
        return;
    }
    if (CanStore(key, "")) {
        Store(key, value);
    }
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (CanStore(key, value)) {
        Store(key, std::string(value));
    }
}

// Deleting a key that is not there leaves the store unchanged, so it causes no write.
void Preferences::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Preferences::RequestSave() {
    ++saveRequests_;
}

Preferences::SaveStart Preferences::StartRequestedSave() {
    SaveStart start;
    // Taking the count and resetting it in one step makes all requests since the last call share
    // this one save: three calls to RequestSave give requests = 3 and at most one write.
    start.requests = std::exchange(saveRequests_, 0);
    if (start.requests == 0) {
        return start;
    }
    if (refusal_.empty() && dirty_) {
        try {
            // A folder that could not be made at open may exist now; the lock must be ours before a write.
            lock_.TryAgain();
        } catch (const PreferencesInUse& error) {
            // Another store took the folder in the meantime, so this one gives up writing for good
            // instead of letting the exception reach the frame.
            RefuseWrites(error.what());
        }
    }
    // Checked before dirty_, so a refused store answers "refused" even when nothing changed. The
    // log line appears once; later requests are refused quietly.
    if (!refusal_.empty()) {
        start.outcome = "refused";
        if (!std::exchange(refusalReported_, true)) {
            log_.Alert(LogLevel::Error, "Not saving preferences to " + filePath_ + ": " + refusal_);
        }
        return start;
    }
    if (!dirty_) {
        return start;
    }
    // The text is made on the calling thread, so the writer gets its own bytes and values_ can
    // change again at once.
    std::string bytes = SerializePrefs(values_);
    // Cleared when the write is handed over, not when it succeeds; WaitForSaves sets it again if
    // the writer reports that a retry is due.
    dirty_ = false;
    ++lastSeq_;
    // Told before Submit, so the observer knows of the save before the writer can start on it, and
    // while bytes has not yet been moved away.
    if (observer_ != nullptr) {
        observer_->Queued(lastSeq_, bytes);
    }
    // Made at the first real write, so a session that saves nothing has no writer. The observer is
    // passed on only here, which is why it must be set earlier.
    if (!writer_) {
        writer_ = std::make_unique<SaveWriter>(folder_, filePath_, backupPath_, observer_);
    }
    writer_->Submit(lastSeq_, std::move(bytes));
    start.outcome = "write";
    return start;
}

bool Preferences::WaitForSaves() {
    if (writer_ && refusal_.empty()) {
        // A write that failed earlier is tried again now, with whatever changed since.
        LogReports(writer_->Wait());
        if (writer_->IsRetryDue()) {
            dirty_ = true;
            RequestSave();
        }
    }
    StartRequestedSave();
    if (!refusal_.empty()) {
        return false;
    }
    // No writer means no write was ever needed, which counts as success.
    if (!writer_) {
        return true;
    }
    LogReports(writer_->Wait());
    return writer_->LastWriteSucceeded();
}

bool Preferences::Save() {
    RequestSave();
    return WaitForSaves();
}

std::string Preferences::KeepLoadedFileAside() {
    // Does nothing when a copy was already kept, when no file was loaded, or when writing is
    // refused, since then the original is not replaced.
    if (!keptAsidePath_.empty() || loadedPath_.empty() || !refusal_.empty()) {
        return keptAsidePath_;
    }
    std::string error;
    // Each try looks for a free name again, as another process may take one between the check and
    // the write. The bytes come from memory, because a save may already have replaced the file
    // itself.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string name = FreeCorruptName(loadedPath_);
        if (WriteNewFile(folder_, name, loadedBytes_, error)) {
            keptAsidePath_ = name;
            return keptAsidePath_;
        }
    }
    // Without a copy, the next save would destroy the only original, so writing stops altogether.
    RefuseWrites("a copy of " + loadedPath_ + " could not be kept aside before values in it are replaced (" +
                 error + ")");
    log_.Alert(LogLevel::Error,
               "Preferences file " + loadedPath_ + " is not written over while the game runs: " + refusal_);
    // The alert above already gave the reason, so the next refused save does not repeat it.
    refusalReported_ = true;
    return {};
}

// Parses the whole file on each call and does not wait for the writer, so a save still in progress
// may not show; call WaitForSaves first to check one.
std::optional<int> Preferences::ReadBackInt(std::string_view key) const {
    return Held<int>(ReadPrefsFile(filePath_).values, key);
}

void Preferences::Load() {
    PrefsFile main = ReadPrefsFile(filePath_);
    PrefsFile copy = ReadPrefsFile(backupPath_);
    // What happened goes into one line: each damaged file and where it went, then what was loaded.
    std::vector<std::string> said;
    bool keptEverything = true;
    if (main.status == PrefsFile::Status::Damaged) {
        // MoveAside stands before the && so that it runs whatever keptEverything holds; the same
        // goes for the copy below.
        keptEverything = MoveAside("Preferences file ", filePath_, main.problem, said) && keptEverything;
    }
    if (copy.status == PrefsFile::Status::Damaged) {
        keptEverything =
            MoveAside(said.empty() ? "The last good copy of preferences " : "its last good copy ",
                      backupPath_, copy.problem, said) &&
            keptEverything;
    }
    // Copied, not moved, because LoadCopyInstead may still move the values out of this object.
    if (copy.status == PrefsFile::Status::Loaded) {
        copy_ = copy.values;
    }
    if (main.status == PrefsFile::Status::Loaded) {
        values_ = std::move(main.values);
        loadedPath_ = filePath_;
        loadedBytes_ = std::move(main.bytes);
        // Comes after values_, loadedPath_ and loadedBytes_ are set, since merging compares
        // against the first and may keep aside the other two. If the copy was not loaded, its map
        // is empty and nothing is merged.
        MergeFromCopy(copy);
        if (!said.empty()) {
            said.push_back("the next save writes a new one");
        }
    } else if (copy.status == PrefsFile::Status::Loaded) {
        LoadCopyInstead(copy, main.status, said);
    } else if (!said.empty()) {
        // Marks the empty store as changed without asking for a save, so the next request writes a
        // new file even if no key was set. On a first launch both files are missing, nothing was
        // said, and this branch is skipped.
        dirty_ = true;
        if (main.status == PrefsFile::Status::Damaged && copy.status == PrefsFile::Status::Missing) {
            said.push_back("there is no last good copy at " + backupPath_);
        }
        said.push_back("starting with empty preferences");
    }
    if (!said.empty()) {
        std::string text = said.front();
        for (std::size_t i = 1; i < said.size(); ++i) {
            text += "; " + said[i];
        }
        log_.Alert(keptEverything ? LogLevel::Warning : LogLevel::Error, text);
    }
    // Runs after the merge, so entries the copy has already mended are not reported.
    NoteUnfitEntries();
    RefuseWritesOverUnreadable(main.status, copy.status);
}

void Preferences::RefuseWritesOverUnreadable(PrefsFile::Status mainStatus, PrefsFile::Status copyStatus) {
    // A denied main file takes precedence, so two denied files still give one alert. A denied copy
    // alone also stops writes to the main file.
    if (mainStatus == PrefsFile::Status::Denied) {
        RefuseWrites(filePath_ + " could not be read (permission denied)");
        log_.Alert(
            LogLevel::Error,
            "Preferences file " + filePath_ + ": permission denied. That is not damage, so the file is " +
                "left as it is and nothing is written over it while the game runs; playing on with " +
                (copyStatus == PrefsFile::Status::Loaded ? "the values of the last good copy " + backupPath_
                                                         : std::string("default values")) +
                ", and nothing of this session is saved");
    } else if (copyStatus == PrefsFile::Status::Denied) {
        RefuseWrites(backupPath_ + " could not be read (permission denied)");
        log_.Alert(LogLevel::Error, "Last good copy of preferences " + backupPath_ + ": permission denied. " +
                                        "That is not damage, so it is left as it is and nothing is written " +
                                        "over it or " + filePath_ +
                                        " while the game runs; nothing of this session is saved");
    }
    // Covers refusals made earlier in Load too: each has been logged by now, so StartRequestedSave
    // need not report it again.
    refusalReported_ = !refusal_.empty();
}

void Preferences::MergeFromCopy(const PrefsFile& copy) {
    std::vector<std::string> missing;
    std::vector<std::string> unfit;
    std::vector<std::string> taken;
    for (const auto& [key, value] : copy.values) {
        const auto it = values_.find(key);
        if (std::holds_alternative<UnfitValue>(value)) {
            continue;
        }
        if (it == values_.end()) {
            missing.push_back(QuotePrefsText(key));
        } else if (std::holds_alternative<UnfitValue>(it->second) && TypeOf(it->second) == TypeOf(value)) {
            unfit.push_back(QuotePrefsText(key) + " (" + ShownText(std::get<UnfitValue>(it->second).json) +
                            ")");
        } else {
            continue;
        }
        taken.push_back(key);
    }
    if (taken.empty()) {
        return;
    }
    // The file was not read whole and right: a copy of it goes aside before the mended file replaces it.
    const std::string keptAs = KeepLoadedFileAside();
    for (const std::string& key : taken) {
        values_[key] = copy.values.find(key)->second;
    }
    // The mended values need a save of their own, as the program may change nothing this session.
    dirty_ = true;
    RequestSave();
    std::string text = "Preferences file " + filePath_;
    if (!missing.empty()) {
        text += " lacks " + KeyList(missing);
    }
    if (!unfit.empty()) {
        text += std::string(missing.empty() ? "" : " and") + " cannot hold " + KeyList(unfit);
    }
    text += "; took " + std::string(taken.size() == 1 ? "it" : "them") + " from the last good copy " +
            backupPath_;
    if (!keptAs.empty()) {
        text += "; the file as it was is kept as " + keptAs;
    }
    log_.Alert(LogLevel::Warning, text);
}

void Preferences::NoteUnfitEntries() {
    for (const auto& [key, value] : values_) {
        if (const auto* unfit = std::get_if<UnfitValue>(&value)) {
            log_.Alert(LogLevel::Warning,
                       "Preferences file " + loadedPath_ + ": " + QuotePrefsText(key) + " in section \"" +
                           PrefsSectionName(unfit->section) + "\" holds " + ShownText(unfit->json) +
                           ", which does not fit; it is kept as it is and reads of it give "
                           "the default");
        }
    }
}

void Preferences::LoadCopyInstead(PrefsFile& copy, PrefsFile::Status mainStatus,
                                  std::vector<std::string>& said) {
    // A missing prefs.json beside a last good copy is not a first launch (the file may have been kept aside
    // in a session that then never saved): the copy is loaded, or the next save would overwrite it.
    values_ = std::move(copy.values);
    loadedPath_ = backupPath_;
    loadedBytes_ = std::move(copy.bytes);
    dirty_ = true;
    // If the main file was denied, this request comes to nothing: Load refuses writes right after,
    // before any save can start.
    RequestSave();
    if (mainStatus == PrefsFile::Status::Missing) {
        said.push_back("Preferences file " + filePath_ + " is missing");
    }
    // Unreadable for lack of permission is said in a line of its own.
    if (mainStatus != PrefsFile::Status::Denied) {
        said.push_back("loaded the last good copy " + backupPath_);
    }
}

bool Preferences::MoveAside(const std::string& what, const std::string& path, const std::string& problem,
                            std::vector<std::string>& said) {
    const std::string keptAs = FreeCorruptName(path);
    const std::string unread = what + path + " could not be read (" + ShownText(problem, 240) + ")";
    // A rename keeps the bytes untouched, but it would replace an existing target, hence the free
    // name. On failure errno is read in the next statement, before other calls can change it.
    if (::rename(path.c_str(), keptAs.c_str()) == 0) {
        said.push_back(unread + "; kept it as " + keptAs);
        return true;
    }
    const std::string error = ErrnoText("cannot rename it to", keptAs, errno);
    RefuseWrites(path + " could not be read and could not be kept aside");
    said.push_back(unread + " and could not be kept aside (" + error +
                   "), so nothing is written over it while the game runs");
    return false;
}

void Preferences::RefuseWrites(std::string reason) {
    // The first reason wins, so messages name the original cause and not a later consequence.
    if (refusal_.empty()) {
        refusal_ = std::move(reason);
    }
}

void Preferences::Store(std::string_view key, PrefsValue value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    dirty_ = true;
}

// Serializing throws on invalid UTF-8, and SerializePrefs does not catch it, so one bad key or
// text let in here would make every later save throw.
bool Preferences::CanStore(std::string_view key, std::string_view text) {
    if (!IsValidUtf8(key)) {
        log_.Warning("Preference key " + QuotePrefsText(key) + " not stored: it is not valid UTF-8");
        return false;
    }
    if (!IsValidUtf8(text)) {
        log_.Warning("Preference " + QuotePrefsText(key) + " not stored: its text is not valid UTF-8");
        return false;
    }
    return true;
}

void Preferences::WarnWrongType(std::string_view key, const PrefsValue& value, PrefsType wanted) const {
    // The pair of key and wanted type is remembered, so one key wrongly read both as an int and as
    // a float is reported twice, once for each.
    if (!warnedReads_.emplace(std::string(key), wanted).second) {
        return;
    }
    const char* wantedName = wanted == PrefsType::Int     ? "an int"
                             : wanted == PrefsType::Float ? "a float"
                                                          : "a text";
    const char* heldName = std::holds_alternative<int>(value)     ? "an int"
                           : std::holds_alternative<float>(value) ? "a float"
                           : std::holds_alternative<std::string>(value)
                               ? "a text"
                               : "a value that does not fit its type";
    log_.Warning("Preference " + QuotePrefsText(key) + " was read as " + wantedName + " but holds " +
                 heldName + "; using the default");
}

// The writer is given no Log; its reports are collected by Wait and logged here, on the thread
// that called WaitForSaves.
void Preferences::LogReports(const std::vector<SaveWriter::Report>& reports) {
    for (const SaveWriter::Report& report : reports) {
        log_.Record(report.level, report.text);
    }
}

} // namespace dw
