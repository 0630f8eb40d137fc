#pragma once

// What each fuzz target does with one input; shared by the libFuzzer targets and by the test that
// replays the corpus in the default test run. Each body aborts when an invariant breaks, so the fuzzer
// reports it as a crash.

#include "apps/sim/input_script.h"
#include "apps/sim/sim_error.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/temp_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace dw::fuzz {

inline const std::string& Folder() {
    // One folder for the whole process, in memory where the system has a memory file system, so that
    // the store's syncs cost little; removed as the process ends.
    static const TempFolder folder("dw-fuzz", std::filesystem::exists("/dev/shm") ? "/dev/shm" : "");
    return folder.Path();
}

inline void Clear(const std::string& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

/// Opens a store on `file` (and `copy`, when given, as its last good copy), reads it every way, keeps it
/// aside, changes it and saves: whatever the files hold, nothing crashes, and a save reads back whole.
inline void LoadAndSave(std::string_view file, const std::string_view* copy) {
    const std::string& folder = Folder();
    Clear(folder);
    WriteFile(folder + "/prefs.json", file);
    if (copy != nullptr) {
        WriteFile(folder + "/prefs.json.bak", *copy);
    }
    Log log;
    Preferences prefs(log, folder);
    for (const char* key : {"Coin ammount", "MusicVolume", "Missions", "first_open"}) {
        static_cast<void>(prefs.GetInt(key));
        static_cast<void>(prefs.GetFloat(key));
        static_cast<void>(prefs.GetString(key));
        static_cast<void>(prefs.CopyInt(key));
        static_cast<void>(prefs.ShownValue(key));
    }
    prefs.KeepLoadedFileAside();
    prefs.SetInt("Coin ammount", 1);
    const bool saved = prefs.Save();
    Require(saved == prefs.WritesAllowed());
    if (saved) {
        const PrefsFile back = ReadPrefsFile(prefs.FilePath());
        Require(back.status == PrefsFile::Status::Loaded);
        Require(back.values.at("Coin ammount") == PrefsValue(1));
    }
}

/// A whole preferences file.
inline void PrefsFileOne(const std::uint8_t* data, std::size_t size) {
    LoadAndSave(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
}

/// A preferences file beside a last good copy: the first two bytes give the file's length, the rest
/// after it is the copy.
inline void PrefsBesideOne(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t length = std::min<std::size_t>(data[0] | (data[1] << 8), rest.size());
    const std::string_view copy = rest.substr(length);
    LoadAndSave(rest.substr(0, length), &copy);
}

/// An input script: it parses into frame order, or is refused with a short printable message.
inline void InputScriptOne(const std::uint8_t* data, std::size_t size) {
    try {
        const InputScript script =
            InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
        const auto& commands = script.Commands();
        Require(
            std::is_sorted(commands.begin(), commands.end(),
                           [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; }));
    } catch (const SimError& error) {
        const std::string_view message = error.what();
        Require(message.size() < 1024);
        Require(std::none_of(message.begin(), message.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }));
    }
}

} // namespace dw::fuzz
