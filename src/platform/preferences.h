#pragma once

#include "platform/log.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace dw {

/// Small typed key/value store for settings and progress, kept in "prefs.json" in one folder.
/// Saves replace the file atomically and keep a last good copy ("prefs.json.bak") beside it;
/// a damaged file is kept aside under a new name, never deleted.
class Preferences {
  public:
    /// Opens (or creates on first Save) the store in `folder`, file "prefs.json". Loads at once.
    Preferences(Log& log, std::string folder);

    /// $XDG_DATA_HOME/deepwake, else $HOME/.local/share/deepwake, else ./deepwake-data.
    static std::string DefaultFolder();

    bool HasKey(std::string_view key) const;
    /// The value of an int key; a missing key or one of another type reads as `defaultValue`.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The value of a float key; a missing key or one of another type reads as `defaultValue`.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The value of a text key; a missing key or one of another type reads as `defaultValue`.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    /// Setters replace whatever the key held, of any type. A key or text that is not valid UTF-8,
    /// or a float that is not finite, cannot be stored in the file: it is refused with a warning.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    /// Writes the store; true when the file on disk now holds every value. On failure logs one error line,
    /// keeps the values in memory, and the next Save() tries again.
    bool Save();

    const std::string& Folder() const { return folder_; }
    const std::string& FilePath() const { return filePath_; }

  private:
    enum class ValueType { Int, Float, Text };

    /// An entry of the file whose value does not fit its section. It is written back unchanged so that
    /// no data is dropped, and reads of it give the caller's default.
    struct Unreadable {
        ValueType section;
        std::string json;
        bool operator==(const Unreadable&) const = default;
    };

    using Value = std::variant<int, float, std::string, Unreadable>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    enum class LoadResult { Loaded, Missing, Damaged };

    void Load();
    /// Reads one store file into `values`; on Damaged, `problem` says why and `values` is left alone.
    LoadResult LoadFile(const std::string& path, ValueMap& values, std::string& problem);
    /// Moves a damaged file to the first free "<path>.corrupt-N" name and reports it.
    void KeepAside(const std::string& path, const std::string& problem);
    std::string Serialize() const;
    void Store(std::string_view key, Value value);
    /// False (with a warning) when the key or text could not be written to the file faithfully.
    bool CanStore(std::string_view key, std::string_view text);
    void WarnWrongType(std::string_view key, const Value& value, ValueType wanted) const;

    Log& log_;
    std::string folder_;
    std::string filePath_;
    ValueMap values_;
    /// Keys already reported for a read of the wrong type, so a read in a loop does not flood the log.
    mutable std::set<std::pair<std::string, ValueType>> warnedReads_;
    bool dirty_ = false;
};

} // namespace dw
