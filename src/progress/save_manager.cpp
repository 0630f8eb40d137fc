#include "progress/save_manager.h"

#include "platform/math.h"
#include "platform/preferences.h"
#include "platform/scene.h"

#include <limits>

namespace dw {

namespace {

constexpr const char* kCoinKey = "Coin ammount";
constexpr const char* kBestDistanceKey = "Best Distance";
constexpr const char* kExtraSpeedKey = "Extra Speed";
constexpr const char* kShieldKey = "Shield";
constexpr const char* kSonicWaveKey = "Sonic Wave";
constexpr const char* kReviveKey = "Revive";
constexpr const char* kMission1Key = "Mission1";
constexpr const char* kMission2Key = "Mission2";
constexpr const char* kMission3Key = "Mission3";
constexpr const char* kMission1DataKey = "Mission1Data";
constexpr const char* kMission2DataKey = "Mission2Data";
constexpr const char* kMission3DataKey = "Mission3Data";
constexpr const char* kMissionsKey = "Missions";

constexpr const char* kSavedKeys[] = {kCoinKey,      kBestDistanceKey, kExtraSpeedKey,   kShieldKey,
                                      kSonicWaveKey, kReviveKey,       kMission1Key,     kMission2Key,
                                      kMission3Key,  kMission1DataKey, kMission2DataKey, kMission3DataKey,
                                      kMissionsKey};

constexpr std::int32_t kStartingCoins = 1500;
/// Coins, distances and stock are counts: a negative one can only be damage. Mission slots and their
/// progress are checked by the mission system.
constexpr std::int32_t kCount = 0;
constexpr std::int32_t kAny = std::numeric_limits<std::int32_t>::min();

Preferences& Store() {
    return Scene::Current()->Prefs();
}

/// True when the store (which holds what its last good copy adds) has any key of saved progress.
bool HoldsSavedProgress(const Preferences& prefs) {
    for (const char* key : kSavedKeys) {
        if (prefs.HasKey(key)) {
            return true;
        }
    }
    return false;
}

/// What is wrong with the key's value in the store, for the message.
std::string Problem(const Preferences& prefs, const char* key, std::int32_t minimum) {
    if (!prefs.HasKey(key)) {
        return "is missing";
    }
    if (prefs.FindInt(key)) {
        return "holds " + prefs.ShownValue(key) + ", below " + std::to_string(minimum);
    }
    return "holds " + prefs.ShownValue(key) + ", which is not a whole number of the right size";
}

/// Reports one value that did not load as saved: where its value came from, and where the file went.
void ReportRepair(Preferences& prefs, const char* key, const std::string& problem, const std::string& loaded,
                  const std::string& keptAs) {
    std::string text =
        "Saved progress: " + QuotePrefsText(key) + " in " + prefs.FilePath() + " " + problem + "; " + loaded;
    if (!keptAs.empty()) {
        text += "; the file as it was is kept as " + keptAs;
    }
    Scene::Current()->GetLog().Alert(LogLevel::Warning, text);
}

} // namespace

void SaveManager::CreateAndLoadData() {
    if (HoldsSavedProgress(Store())) {
        LoadData();
    } else {
        CreateData();
    }
}

void SaveManager::CreateData() {
    Preferences& prefs = Store();
    prefs.SetInt(kCoinKey, kStartingCoins);
    prefs.SetInt(kBestDistanceKey, 0);
    prefs.SetInt(kExtraSpeedKey, 0);
    prefs.SetInt(kShieldKey, 0);
    prefs.SetInt(kSonicWaveKey, 0);
    prefs.SetInt(kReviveKey, 0);
    prefs.SetInt(kMission1Key, 0);
    prefs.SetInt(kMission2Key, 1);
    prefs.SetInt(kMission3Key, 2);
    prefs.SetInt(kMission1DataKey, 0);
    prefs.SetInt(kMission2DataKey, 0);
    prefs.SetInt(kMission3DataKey, 0);
    prefs.SetString(kMissionsKey, "");
    // The values live for the whole process, and a process may open more than one store (a new scene on
    // another folder): the in-memory copy takes the defaults too, so it always mirrors the store.
    coinAmmount = kStartingCoins;
    bestDistance = 0;
    extraSpeed = 0;
    shield = 0;
    sonicWave = 0;
    revive = 0;
    mission1 = 0;
    mission2 = 1;
    mission3 = 2;
    mission1Data = 0;
    mission2Data = 0;
    mission3Data = 0;
    missionData.clear();
    SaveStore("defaults");
}

void SaveManager::LoadData() {
    bool repaired = false;
    coinAmmount = LoadInt(kCoinKey, kCount, repaired);
    bestDistance = LoadInt(kBestDistanceKey, kCount, repaired);
    extraSpeed = LoadInt(kExtraSpeedKey, kCount, repaired);
    shield = LoadInt(kShieldKey, kCount, repaired);
    sonicWave = LoadInt(kSonicWaveKey, kCount, repaired);
    revive = LoadInt(kReviveKey, kCount, repaired);
    mission1 = LoadInt(kMission1Key, kAny, repaired);
    mission2 = LoadInt(kMission2Key, kAny, repaired);
    mission3 = LoadInt(kMission3Key, kAny, repaired);
    mission1Data = LoadInt(kMission1DataKey, kAny, repaired);
    mission2Data = LoadInt(kMission2DataKey, kAny, repaired);
    mission3Data = LoadInt(kMission3DataKey, kAny, repaired);
    missionData = LoadText(kMissionsKey, repaired);
    Scene::Current()->Events().Emit("load", "progress", kCoinKey, coinAmmount);
    if (repaired) {
        // The file is mended at once, so the next launch loads it as it is now.
        SaveStore("repair");
    }
}

std::int32_t SaveManager::LoadInt(const char* key, std::int32_t minimum, bool& repaired) {
    Preferences& prefs = Store();
    if (const std::optional<int> saved = prefs.FindInt(key); saved && *saved >= minimum) {
        return *saved;
    }
    const std::string problem = Problem(prefs, key, minimum);
    const std::optional<int> copy = prefs.CopyInt(key);
    const bool copyHoldsIt = copy && *copy >= minimum;
    const std::int32_t value = copyHoldsIt ? *copy : 0;
    // A value found in the file is only replaced once the file is kept aside; a missing one with nothing
    // better in the copy stays missing and reads as 0.
    const bool found = prefs.HasKey(key);
    const std::string keptAs = found ? prefs.KeepLoadedFileAside() : std::string();
    if (found || copyHoldsIt) {
        prefs.SetInt(key, value);
        repaired = true;
    }
    ReportRepair(prefs, key, problem,
                 copyHoldsIt
                     ? "loaded " + std::to_string(value) + " from the last good copy " + prefs.BackupPath()
                     : "the last good copy holds no good value either, so it loads as 0",
                 keptAs);
    return value;
}

std::string SaveManager::LoadText(const char* key, bool& repaired) {
    Preferences& prefs = Store();
    if (std::optional<std::string> saved = prefs.FindString(key)) {
        return *saved;
    }
    const std::string problem =
        prefs.HasKey(key) ? "holds " + prefs.ShownValue(key) + ", not a text" : std::string("is missing");
    const std::optional<std::string> copy = prefs.CopyString(key);
    const bool found = prefs.HasKey(key);
    const std::string keptAs = found ? prefs.KeepLoadedFileAside() : std::string();
    if (found || copy) {
        prefs.SetString(key, copy.value_or(""));
        repaired = true;
    }
    ReportRepair(prefs, key, problem,
                 copy ? "loaded it from the last good copy " + prefs.BackupPath()
                      : "the last good copy holds no good value either, so it loads as empty",
                 keptAs);
    return copy.value_or("");
}

void SaveManager::SetCoins(std::int32_t ammount) {
    WriteInt(kCoinKey, coinAmmount, ammount);
}

void SaveManager::SetBestDistance(std::int32_t distance) {
    WriteInt(kBestDistanceKey, bestDistance, distance);
}

void SaveManager::ModifyExtraSpeedBy(std::int32_t modifyBy) {
    WriteInt(kExtraSpeedKey, extraSpeed, SaturatingAdd(extraSpeed, modifyBy));
}

void SaveManager::ModifyShieldBy(std::int32_t modifyBy) {
    WriteInt(kShieldKey, shield, SaturatingAdd(shield, modifyBy));
}

void SaveManager::ModifySonicWaveBy(std::int32_t modifyBy) {
    WriteInt(kSonicWaveKey, sonicWave, SaturatingAdd(sonicWave, modifyBy));
}

void SaveManager::ModifyReviveBy(std::int32_t modifyBy) {
    WriteInt(kReviveKey, revive, SaturatingAdd(revive, modifyBy));
}

void SaveManager::SetMission1(std::int32_t id) {
    WriteInt(kMission1Key, mission1, id);
}

void SaveManager::SetMission2(std::int32_t id) {
    WriteInt(kMission2Key, mission2, id);
}

void SaveManager::SetMission3(std::int32_t id) {
    WriteInt(kMission3Key, mission3, id);
}

void SaveManager::SetMission1Data(std::int32_t id) {
    WriteInt(kMission1DataKey, mission1Data, id);
}

void SaveManager::SetMission2Data(std::int32_t id) {
    WriteInt(kMission2DataKey, mission2Data, id);
}

void SaveManager::SetMission3Data(std::int32_t id) {
    WriteInt(kMission3DataKey, mission3Data, id);
}

void SaveManager::SetMissionData(std::string_view s) {
    missionData = std::string(s);
    Store().SetString(kMissionsKey, s);
    SaveStore(kMissionsKey);
}

void SaveManager::WriteInt(const char* key, std::int32_t& field, std::int32_t value) {
    field = value;
    Store().SetInt(key, value);
    SaveStore(key);
}

void SaveManager::SaveStore(const char* what) {
    Scene& scene = *Scene::Current();
    // The store writes the frame's requests as one save when the frame ends, off the frame thread.
    scene.Prefs().RequestSave();
    scene.Events().Emit("save", "progress", what);
}

} // namespace dw
