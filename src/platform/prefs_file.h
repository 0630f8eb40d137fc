#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dw {

/// The three sections of a preferences file.
enum class PrefsType { Int, Float, Text };

/// An entry of the file whose value does not fit its section. It is written back unchanged so that no
/// data is dropped, and reads of it give the caller's default.
struct UnfitValue {
    PrefsType section;
    std::string json;
    bool operator==(const UnfitValue&) const = default;
};

using PrefsValue = std::variant<int, float, std::string, UnfitValue>;
using PrefsValues = std::map<std::string, PrefsValue, std::less<>>;

/// A file larger than this is damage: the game's own saves stay far below it.
constexpr std::size_t kMaxPrefsFileBytes = 1024 * 1024;

/// What reading one preferences file ("prefs.json" or its last good copy) came to.
struct PrefsFile {
    enum class Status {
        Loaded,
        /// No such file (nor its folder).
        Missing,
        /// The file exists but could not be read whole and right: not a regular file, too large, not JSON,
        /// too deeply nested, a number beyond range, or not in the store's format.
        Damaged,
        /// The file exists but may not be opened: not damage, and not to be written over.
        Denied,
    };
    Status status = Status::Missing;
    PrefsValues values;
    /// The bytes read (Loaded only), for a copy kept aside before a value of them is replaced.
    std::string bytes;
    /// Why it is Damaged or Denied.
    std::string problem;
};

/// Reads and checks one preferences file. Reads only a regular file of at most kMaxPrefsFileBytes and
/// never blocks on a pipe or device; every kind of damage is a Status, never an exception.
PrefsFile ReadPrefsFile(const std::string& path);

/// "int", "float" or "text": the name of the section in the file.
const char* PrefsSectionName(PrefsType type);

/// The file's text for these values, with the same layout ReadPrefsFile reads.
std::string SerializePrefs(const PrefsValues& values);

/// The text in double quotes for log lines, clipped and with control bytes escaped (see ShownText).
std::string QuotePrefsText(std::string_view text);

/// True when the text can be written to the file as it is.
bool IsValidUtf8(std::string_view text);

} // namespace dw
