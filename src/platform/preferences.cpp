#include "platform/preferences.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dw {

namespace {

// Floats are held as float (not double) so the file shows the shortest text that reads back to the
// same float, e.g. 0.1 rather than 0.10000000149011612, and parsing rounds straight to float.
using PrefsJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

constexpr const char* kFileName = "prefs.json";
constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kCorruptSuffix = ".corrupt-";
constexpr int kFormatVersion = 1;
constexpr const char* kVersionMember = "version";
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kTextSection = "text";

/// The key or text as a JSON string literal, for log lines; bytes that are not UTF-8 show as U+FFFD.
std::string Quote(std::string_view text) {
    return PrefsJson(std::string(text)).dump(-1, ' ', false, PrefsJson::error_handler_t::replace);
}

bool IsValidUtf8(std::string_view text) {
    try {
        static_cast<void>(PrefsJson(std::string(text)).dump());
        return true;
    } catch (const PrefsJson::type_error&) {
        return false;
    }
}

/// Reads a whole file. Returns false with `error` set to errno on failure.
bool ReadFile(const std::string& path, std::string& bytes, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buffer[4096];
    bool ok = true;
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

Preferences::Preferences(Log& log, std::string folder)
    : log_(log), folder_(std::move(folder)),
      filePath_((std::filesystem::path(folder_) / kFileName).string()) {
    Load();
}

std::string Preferences::DefaultFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return (std::filesystem::path(dataHome) / "deepwake").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "deepwake").string();
    }
    return "./deepwake-data";
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    if (const int* value = std::get_if<int>(&it->second)) {
        return *value;
    }
    WarnWrongType(key, it->second, ValueType::Int);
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
    WarnWrongType(key, it->second, ValueType::Float);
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
    WarnWrongType(key, it->second, ValueType::Text);
    return std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
    if (CanStore(key, "")) {
        Store(key, value);
    }
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log_.Warning("Preference " + Quote(key) + " not stored: " + std::to_string(value) +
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

void Preferences::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

bool Preferences::Save() {
    if (!dirty_) {
        return true;
    }
    const std::string bytes = Serialize();
    std::string error;
    if (!folder_.empty()) {
        std::error_code code;
        std::filesystem::create_directories(folder_, code);
        if (code) {
            error = "cannot create folder " + folder_ + ": " + code.message();
        }
    }
    if (!error.empty() || !WriteFileAtomically(folder_, filePath_, bytes, error)) {
        log_.Error("Could not save preferences to " + filePath_ + " (" + error +
                   "); the values are kept and the next save tries again");
        return false;
    }
    const std::string backupPath = filePath_ + kBackupSuffix;
    if (!WriteFileAtomically(folder_, backupPath, bytes, error)) {
        // The store itself is on disk; the copy stays due, so the next save writes it again.
        log_.Error("Saved preferences to " + filePath_ + " but could not update the last good copy (" +
                   error + "); the next save tries again");
        return true;
    }
    dirty_ = false;
    return true;
}

void Preferences::Load() {
    ValueMap loaded;
    std::string problem;
    const LoadResult mainResult = LoadFile(filePath_, loaded, problem);
    if (mainResult == LoadResult::Loaded) {
        values_ = std::move(loaded);
        return;
    }
    if (mainResult == LoadResult::Damaged) {
        KeepAside(filePath_, problem);
    }
    // A missing prefs.json beside a last good copy is not a first launch (the file may have been kept aside
    // in a session that then never saved): the copy is loaded, or the next save would overwrite it.
    const std::string backupPath = filePath_ + kBackupSuffix;
    switch (LoadFile(backupPath, loaded, problem)) {
    case LoadResult::Loaded:
        values_ = std::move(loaded);
        dirty_ = true;
        log_.Warning("Loaded preferences from the last good copy " + backupPath);
        return;
    case LoadResult::Missing:
        if (mainResult == LoadResult::Damaged) {
            dirty_ = true;
            log_.Warning("No last good copy of preferences at " + backupPath +
                         "; starting with empty preferences");
        }
        return;
    case LoadResult::Damaged:
        KeepAside(backupPath, problem);
        dirty_ = true;
        log_.Warning("Starting with empty preferences");
        return;
    }
}

Preferences::LoadResult Preferences::LoadFile(const std::string& path, ValueMap& values,
                                              std::string& problem) {
    std::string bytes;
    int readError = 0;
    if (!ReadFile(path, bytes, readError)) {
        // ENOTDIR: some part of the folder path is a plain file, so there is no store there either.
        if (readError == ENOENT || readError == ENOTDIR) {
            return LoadResult::Missing;
        }
        problem = std::strerror(readError);
        return LoadResult::Damaged;
    }
    PrefsJson document;
    try {
        document = PrefsJson::parse(bytes);
    } catch (const PrefsJson::parse_error& error) {
        problem = error.what();
        return LoadResult::Damaged;
    }
    if (!document.is_object()) {
        problem = "the top level is not an object";
        return LoadResult::Damaged;
    }
    const auto version = document.find(kVersionMember);
    if (version == document.end() || !version->is_number_integer() || *version != kFormatVersion) {
        problem = "no \"version\": " + std::to_string(kFormatVersion);
        return LoadResult::Damaged;
    }
    for (const auto& member : document.items()) {
        const std::string& name = member.key();
        if (name != kVersionMember && name != kIntSection && name != kFloatSection && name != kTextSection) {
            problem = "unknown member " + Quote(name);
            return LoadResult::Damaged;
        }
        if (name != kVersionMember && !member.value().is_object()) {
            problem = "section " + Quote(name) + " is not an object";
            return LoadResult::Damaged;
        }
    }

    ValueMap read;
    std::vector<std::string> notes;
    const auto readSection = [&](const char* section, ValueType type) {
        const auto found = document.find(section);
        if (found == document.end()) {
            return true;
        }
        for (const auto& entry : found->items()) {
            const PrefsJson& json = entry.value();
            Value value = Unreadable{type, json.dump()};
            if (type == ValueType::Int && json.is_number_integer() &&
                json >= std::numeric_limits<int>::min() && json <= std::numeric_limits<int>::max()) {
                value = json.get<int>();
            } else if (type == ValueType::Float && json.is_number() && std::isfinite(json.get<float>())) {
                value = json.get<float>();
            } else if (type == ValueType::Text && json.is_string()) {
                value = json.get<std::string>();
            } else {
                notes.push_back("Preferences file " + path + ": " + Quote(entry.key()) + " in section \"" +
                                section + "\" holds " + json.dump() +
                                ", which does not fit; it is kept as it is and reads of it give the default");
            }
            if (!read.emplace(entry.key(), std::move(value)).second) {
                problem = "key " + Quote(entry.key()) + " is in more than one section";
                return false;
            }
        }
        return true;
    };
    if (!readSection(kIntSection, ValueType::Int) || !readSection(kFloatSection, ValueType::Float) ||
        !readSection(kTextSection, ValueType::Text)) {
        return LoadResult::Damaged;
    }
    for (const std::string& note : notes) {
        log_.Warning(note);
    }
    values = std::move(read);
    return LoadResult::Loaded;
}

void Preferences::KeepAside(const std::string& path, const std::string& problem) {
    std::string keptAs;
    for (int n = 1;; ++n) {
        keptAs = path + kCorruptSuffix + std::to_string(n);
        if (!PathExists(keptAs)) {
            break;
        }
    }
    if (::rename(path.c_str(), keptAs.c_str()) == 0) {
        log_.Warning("Preferences file " + path + " could not be read (" + problem + "); kept it as " +
                     keptAs);
    } else {
        log_.Error("Preferences file " + path + " could not be read (" + problem +
                   ") and could not be kept aside (" + ErrnoText("cannot rename it to", keptAs, errno) + ")");
    }
}

std::string Preferences::Serialize() const {
    PrefsJson document = {{kVersionMember, kFormatVersion},
                          {kIntSection, PrefsJson::object()},
                          {kFloatSection, PrefsJson::object()},
                          {kTextSection, PrefsJson::object()}};
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value)) {
            document[kIntSection][key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            document[kFloatSection][key] = *real;
        } else if (const std::string* text = std::get_if<std::string>(&value)) {
            document[kTextSection][key] = *text;
        } else {
            const Unreadable& kept = std::get<Unreadable>(value);
            const char* section = kept.section == ValueType::Int     ? kIntSection
                                  : kept.section == ValueType::Float ? kFloatSection
                                                                     : kTextSection;
            document[section][key] = PrefsJson::parse(kept.json);
        }
    }
    return document.dump(2) + "\n";
}

void Preferences::Store(std::string_view key, Value value) {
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

bool Preferences::CanStore(std::string_view key, std::string_view text) {
    if (!IsValidUtf8(key)) {
        log_.Warning("Preference key " + Quote(key) + " not stored: it is not valid UTF-8");
        return false;
    }
    if (!IsValidUtf8(text)) {
        log_.Warning("Preference " + Quote(key) + " not stored: its text is not valid UTF-8");
        return false;
    }
    return true;
}

void Preferences::WarnWrongType(std::string_view key, const Value& value, ValueType wanted) const {
    if (!warnedReads_.emplace(std::string(key), wanted).second) {
        return;
    }
    const char* wantedName = wanted == ValueType::Int     ? "an int"
                             : wanted == ValueType::Float ? "a float"
                                                          : "a text";
    const char* heldName = std::holds_alternative<int>(value)     ? "an int"
                           : std::holds_alternative<float>(value) ? "a float"
                           : std::holds_alternative<std::string>(value)
                               ? "a text"
                               : "a value that does not fit its type";
    log_.Warning("Preference " + Quote(key) + " was read as " + wantedName + " but holds " + heldName +
                 "; using the default");
}

} // namespace dw
