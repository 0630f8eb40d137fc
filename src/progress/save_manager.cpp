#include "progress/save_manager.h"

#include "platform/preferences.h"
#include "platform/scene.h"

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

constexpr std::int32_t kStartingCoins = 1500;

Preferences& Store() {
    return Scene::Current()->Prefs();
}

} // namespace

void SaveManager::CreateAndLoadData() {
    lastSaveSucceeded_ = true;
    if (Store().HasKey(kCoinKey)) {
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
    SaveStore();
}

void SaveManager::LoadData() {
    const Preferences& prefs = Store();
    coinAmmount = prefs.GetInt(kCoinKey, 0);
    bestDistance = prefs.GetInt(kBestDistanceKey, 0);
    extraSpeed = prefs.GetInt(kExtraSpeedKey, 0);
    shield = prefs.GetInt(kShieldKey, 0);
    sonicWave = prefs.GetInt(kSonicWaveKey, 0);
    revive = prefs.GetInt(kReviveKey, 0);
    mission1 = prefs.GetInt(kMission1Key, 0);
    mission2 = prefs.GetInt(kMission2Key, 0);
    mission3 = prefs.GetInt(kMission3Key, 0);
    mission1Data = prefs.GetInt(kMission1DataKey, 0);
    mission2Data = prefs.GetInt(kMission2DataKey, 0);
    mission3Data = prefs.GetInt(kMission3DataKey, 0);
    missionData = prefs.GetString(kMissionsKey, "");
    Scene::Current()->Events().Emit("load", "progress", kCoinKey, coinAmmount);
}

void SaveManager::SetCoins(std::int32_t ammount) {
    WriteInt(kCoinKey, coinAmmount, ammount);
}

void SaveManager::SetBestDistance(std::int32_t distance) {
    WriteInt(kBestDistanceKey, bestDistance, distance);
}

void SaveManager::ModifyExtraSpeedBy(std::int32_t modifyBy) {
    WriteInt(kExtraSpeedKey, extraSpeed, extraSpeed + modifyBy);
}

void SaveManager::ModifyShieldBy(std::int32_t modifyBy) {
    WriteInt(kShieldKey, shield, shield + modifyBy);
}

void SaveManager::ModifySonicWaveBy(std::int32_t modifyBy) {
    WriteInt(kSonicWaveKey, sonicWave, sonicWave + modifyBy);
}

void SaveManager::ModifyReviveBy(std::int32_t modifyBy) {
    WriteInt(kReviveKey, revive, revive + modifyBy);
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
    SaveStore();
}

void SaveManager::WriteInt(const char* key, std::int32_t& field, std::int32_t value) {
    field = value;
    Store().SetInt(key, value);
    SaveStore();
}

void SaveManager::SaveStore() {
    Scene& scene = *Scene::Current();
    // The store logs the cause of a failure and keeps every value due, so the next save writes it too.
    const bool saved = scene.Prefs().Save();
    if (!saved) {
        scene.GetLog().Error("Progress could not be saved; it is kept and saved again with the next change");
    } else if (!lastSaveSucceeded_) {
        scene.GetLog().Info("Progress saved again after an earlier failure");
    }
    lastSaveSucceeded_ = saved;
    scene.Events().Emit("save", "progress", saved ? "ok" : "failed", saved ? 1.0 : 0.0);
}

} // namespace dw
