#include "platform/prefs_file.h"

#include "platform/regular_file.h"
#include "platform/shown_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace dw {

namespace {

// Floats are held as float (not double) so the file shows the shortest text that reads back to the
// same float, e.g. 0.1 rather than 0.10000000149011612, and parsing rounds straight to float.
using PrefsJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

constexpr int kFormatVersion = 1;
constexpr const char* kVersionMember = "version";
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kTextSection = "text";
/// The store's own layout is three levels deep (file, section, value); far deeper nesting is damage.
constexpr int kMaxNesting = 16;

/// Thrown out of the parser when the nesting passes kMaxNesting.
struct TooDeep {};

} // namespace

const char* PrefsSectionName(PrefsType type) {
    switch (type) {
    case PrefsType::Int:
        return kIntSection;
    case PrefsType::Float:
        return kFloatSection;
    case PrefsType::Text:
        return kTextSection;
    }
    return kTextSection;
}

namespace {

PrefsFile Damaged(std::string problem) {
    PrefsFile file;
    file.status = PrefsFile::Status::Damaged;
    file.problem = std::move(problem);
    return file;
}

/// Parses the text; on failure `problem` says why. Never throws.
bool ParseJson(const std::string& bytes, PrefsJson& document, std::string& problem) {
    try {
        document = PrefsJson::parse(bytes, [](int depth, PrefsJson::parse_event_t, PrefsJson&) {
            if (depth > kMaxNesting) {
                throw TooDeep{};
            }
            return true;
        });
        return true;
    } catch (const TooDeep&) {
        problem = "it is nested more than " + std::to_string(kMaxNesting) + " levels deep";
    } catch (const PrefsJson::exception& error) {
        // Parse errors, and numbers beyond the range of their type (out_of_range).
        problem = error.what();
    }
    return false;
}

/// Checks the top level: a version and nothing but the three sections, each an object.
bool CheckLayout(const PrefsJson& document, std::string& problem) {
    if (!document.is_object()) {
        problem = "the top level is not an object";
        return false;
    }
    const auto version = document.find(kVersionMember);
    if (version == document.end() || !version->is_number_integer() || *version != kFormatVersion) {
        problem = "no \"version\": " + std::to_string(kFormatVersion);
        return false;
    }
    for (const auto& member : document.items()) {
        const std::string& name = member.key();
        if (name != kVersionMember && name != kIntSection && name != kFloatSection && name != kTextSection) {
            problem = "unknown member " + QuotePrefsText(name);
            return false;
        }
        if (name != kVersionMember && !member.value().is_object()) {
            problem = "section " + QuotePrefsText(name) + " is not an object";
            return false;
        }
    }
    return true;
}

/// The entry as a value of its section, or an UnfitValue keeping its text.
PrefsValue ReadEntry(const PrefsJson& json, PrefsType type) {
    if (type == PrefsType::Int && json.is_number_integer() && json >= std::numeric_limits<int>::min() &&
        json <= std::numeric_limits<int>::max()) {
        return json.get<int>();
    }
    if (type == PrefsType::Float && json.is_number() && std::isfinite(json.get<float>())) {
        return json.get<float>();
    }
    if (type == PrefsType::Text && json.is_string()) {
        return json.get<std::string>();
    }
    return UnfitValue{type, json.dump()};
}

/// Reads the three sections into `file`; false (with `problem`) when a key is in two sections.
bool ReadSections(const PrefsJson& document, PrefsFile& file, std::string& problem) {
    for (const PrefsType type : {PrefsType::Int, PrefsType::Float, PrefsType::Text}) {
        const auto section = document.find(PrefsSectionName(type));
        if (section == document.end()) {
            continue;
        }
        for (const auto& entry : section->items()) {
            if (!file.values.emplace(entry.key(), ReadEntry(entry.value(), type)).second) {
                problem = "key " + QuotePrefsText(entry.key()) + " is in more than one section";
                return false;
            }
        }
    }
    return true;
}

} // namespace

PrefsFile ReadPrefsFile(const std::string& path) {
    RegularFileRead read = ReadRegularFile(path, kMaxPrefsFileBytes);
    switch (read.status) {
    case RegularFileRead::Status::Read:
        break;
    case RegularFileRead::Status::Missing:
        return PrefsFile{};
    case RegularFileRead::Status::Denied: {
        PrefsFile denied;
        denied.status = PrefsFile::Status::Denied;
        denied.problem = read.problem;
        return denied;
    }
    case RegularFileRead::Status::NotRegular:
    case RegularFileRead::Status::TooLarge:
    case RegularFileRead::Status::Failed:
        return Damaged(read.problem);
    }
    std::string bytes = std::move(read.bytes);
    std::string problem;
    PrefsJson document;
    if (!ParseJson(bytes, document, problem) || !CheckLayout(document, problem)) {
        return Damaged(problem);
    }
    PrefsFile file;
    if (!ReadSections(document, file, problem)) {
        return Damaged(problem);
    }
    file.status = PrefsFile::Status::Loaded;
    file.bytes = std::move(bytes);
    return file;
}

std::string SerializePrefs(const PrefsValues& values) {
    PrefsJson document = {{kVersionMember, kFormatVersion},
                          {kIntSection, PrefsJson::object()},
                          {kFloatSection, PrefsJson::object()},
                          {kTextSection, PrefsJson::object()}};
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            document[kIntSection][key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            document[kFloatSection][key] = *real;
        } else if (const std::string* text = std::get_if<std::string>(&value)) {
            document[kTextSection][key] = *text;
        } else {
            // The text came from dumping a parsed entry, so it parses again.
            const UnfitValue& kept = std::get<UnfitValue>(value);
            document[PrefsSectionName(kept.section)][key] = PrefsJson::parse(kept.json);
        }
    }
    return document.dump(2) + "\n";
}

std::string QuotePrefsText(std::string_view text) {
    std::string quoted(1, '"');
    quoted += ShownText(text);
    quoted += '"';
    return quoted;
}

bool IsValidUtf8(std::string_view text) {
    try {
        static_cast<void>(PrefsJson(std::string(text)).dump());
        return true;
    } catch (const PrefsJson::type_error&) {
        return false;
    }
}

} // namespace dw
