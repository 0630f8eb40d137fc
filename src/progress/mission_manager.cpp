#include "progress/mission_manager.h"

#include "interface/gui_manager.h"
#include "platform/scene.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"
#include "services/kestrune_event_manager.h"

#include <string>

namespace dw {

namespace {

constexpr char kOpen = '0';
constexpr char kDone = '1';

void SaveSlotMission(std::size_t slot, std::int32_t id) {
    if (slot == 0) {
        SaveManager::SetMission1(id);
    } else if (slot == 1) {
        SaveManager::SetMission2(id);
    } else {
        SaveManager::SetMission3(id);
    }
}

void SaveSlotData(std::size_t slot, std::int32_t value) {
    if (slot == 0) {
        SaveManager::SetMission1Data(value);
    } else if (slot == 1) {
        SaveManager::SetMission2Data(value);
    } else {
        SaveManager::SetMission3Data(value);
    }
}

std::int32_t SavedSlotData(std::size_t slot) {
    if (slot == 0) {
        return SaveManager::GetMission1Data();
    }
    return slot == 1 ? SaveManager::GetMission2Data() : SaveManager::GetMission3Data();
}

bool KeepsSavedProgress(GoalType goal) {
    return goal == GoalType::InMultipleRun || goal == GoalType::InShop;
}

/// Counter missions of play (pickups, hazards) count in one run or over several runs.
bool CountsInPlay(GoalType goal) {
    return goal == GoalType::InOneRun || goal == GoalType::InMultipleRun;
}

/// Whether a mission of `type` counts the power-up `name`: any name for PowerUps, its own for the others.
bool CountsPowerUp(MissionType type, std::string_view name) {
    switch (type) {
    case MissionType::PowerUps:
        return true;
    case MissionType::ExtraSpeed:
        return name == "Extra Speed";
    case MissionType::Shield:
        return name == "Shield";
    case MissionType::SonicWave:
        return name == "Sonic Wave";
    case MissionType::Revive:
        return name == "Revive";
    default:
        return false;
    }
}

/// Whether a mission of `type` counts the hazard `name`: any name for Obstacles, its own for the others.
bool CountsObstacle(MissionType type, std::string_view name) {
    switch (type) {
    case MissionType::Obstacles:
        return true;
    case MissionType::Mine:
        return name == "Mine";
    case MissionType::Torpedo:
        return name == "Torpedo";
    case MissionType::Laser:
        return name == "Laser";
    default:
        return false;
    }
}

} // namespace

void MissionManager::SceneStart() {
    if (!RegisterInstance(*this)) {
        GetLog().Info("Warning: There are more than one Mission Manager at the level");
    }
}

void MissionManager::LoadStatus() {
    data = SaveManager::GetMissionData();
    if (data.size() > missions.size()) {
        ResetDataString();
    } else if (data.size() < missions.size()) {
        UpdateDataString();
    }
    activeMissionIDs = {SaveManager::GetMission1(), SaveManager::GetMission2(), SaveManager::GetMission3()};
    // A saved slot that names no mission of the list (a damaged store, or a list shorter than three)
    // would be read out of bounds: it is taken as empty and filled like one.
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const std::int32_t id = activeMissionIDs[slot];
        if (id < -1 || id >= static_cast<std::int32_t>(missions.size())) {
            GetLog().Warning("Mission slot " + std::to_string(slot + 1) + " holds mission " +
                             std::to_string(id) + ", which is not in the mission list of " +
                             std::to_string(missions.size()) + "; choosing a new mission for it");
            activeMissionIDs[slot] = -1;
        }
    }
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        if (activeMissionIDs[slot] == -1) {
            GetNewMission(slot);
        }
    }
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        activeMissionComplete[slot] = activeMissionIDs[slot] == -1;
    }
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        if (!activeMissionComplete[slot] && SlotMission(slot).goalType != GoalType::InOneRun) {
            SlotMission(slot).SetStoredValue(SavedSlotData(slot));
        }
    }
    UpdateGUITexts();
}

void MissionManager::Save() {
    for (std::size_t j = 0; j < kSlots; ++j) {
        const std::int32_t id = activeMissionIDs[j];
        if (activeMissionComplete[j] && id != -1) {
            GetLog().Info("Mission " + std::to_string(j + 1) + " Completed!");
            data[static_cast<std::size_t>(id)] = kDone;
            SaveSlotData(j, 0);
            SaveManager::SetMissionData(data);
            GetNewMission(j);
        } else if (!activeMissionComplete[j] && KeepsSavedProgress(SlotMission(j).goalType)) {
            MissionTemplate& mission = SlotMission(j);
            SaveSlotData(j, mission.storedValue);
            // The committed progress is the base of the next run: without this a later, shorter run
            // would be added to the progress loaded at launch and lower what was saved.
            mission.startingValue = mission.storedValue;
        } else if (!activeMissionComplete[j] && SlotMission(j).goalType == GoalType::InOneRun) {
            // Every commit is a run boundary; a one-run counter starts the next run from 0.
            SlotMission(j).storedValue = 0;
        }
    }
    UpdateGUITexts();
}

void MissionManager::ResetDataString() {
    data.assign(missions.size(), kOpen);
    SaveManager::SetMissionData(data);
    ResetMissions();
}

void MissionManager::ResetMissions() {
    SaveManager::SetMission1(0);
    SaveManager::SetMission2(1);
    SaveManager::SetMission3(2);
    SaveManager::SetMission1Data(0);
    SaveManager::SetMission2Data(0);
    SaveManager::SetMission3Data(0);
}

void MissionManager::UpdateDataString() {
    data.resize(missions.size(), kOpen);
    SaveManager::SetMissionData(data);
}

void MissionManager::GetNewMission(std::size_t i) {
    for (std::size_t id = 0; id < data.size(); ++id) {
        const auto candidate = static_cast<std::int32_t>(id);
        bool heldElsewhere = false;
        for (std::size_t other = 0; other < kSlots; ++other) {
            heldElsewhere = heldElsewhere || (other != i && activeMissionIDs[other] == candidate);
        }
        if (data[id] == kOpen && !heldElsewhere) {
            activeMissionIDs[i] = candidate;
            activeMissionComplete[i] = false;
            SaveSlotMission(i, candidate);
            return;
        }
    }
    activeMissionIDs[i] = -1;
    SaveSlotMission(i, -1);
}

void MissionManager::UpdateGUITexts() {
    static const std::string kCompleted = "Completed";
    GUIManager& gui = *GUIManager::Instance();
    const std::string* texts[kSlots] = {};
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const auto guiSlot = static_cast<std::int32_t>(slot);
        if (activeMissionComplete[slot]) {
            texts[slot] = &kCompleted;
            gui.UpdateMissionStatus(guiSlot, 0, 0);
        } else {
            const MissionTemplate& mission = SlotMission(slot);
            texts[slot] = &mission.description;
            gui.UpdateMissionStatus(guiSlot, mission.storedValue, mission.valueA);
        }
    }
    gui.UpdateMissionTexts(*texts[0], *texts[1], *texts[2]);
}

void MissionManager::DistanceEvent(std::int32_t number) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (activeMissionComplete[i]) {
            continue;
        }
        MissionTemplate& mission = SlotMission(i);
        switch (mission.missionType) {
        case MissionType::Distance:
            CheckDistanceIn(mission, number, i);
            break;
        case MissionType::DistanceWithNoCoins:
            CheckDistanceNoCoin(mission, number, i);
            break;
        case MissionType::DistanceWithNoPowerUps:
            CheckDistanceNoPowerUp(mission, number, i);
            break;
        default:
            break;
        }
    }
}

void MissionManager::SinkEvent(std::int32_t number) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && SlotMission(i).missionType == MissionType::SinkBetween) {
            CheckSindBetween(SlotMission(i), number, i);
        }
    }
}

void MissionManager::CoinEvent(std::int32_t number) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && SlotMission(i).missionType == MissionType::Coin) {
            CheckCoinIn(SlotMission(i), number, i);
        }
    }
}

void MissionManager::PowerUpEvent(std::string_view name) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && CountsPowerUp(SlotMission(i).missionType, name)) {
            CheckPowerUpBased(SlotMission(i), i);
        }
    }
}

void MissionManager::ObstacleEvent(std::string_view name) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && CountsObstacle(SlotMission(i).missionType, name)) {
            CheckObstacleBased(SlotMission(i), i);
        }
    }
}

void MissionManager::ShopEvent(std::string_view name) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && CountsPowerUp(SlotMission(i).missionType, name)) {
            CheckShopBased(SlotMission(i), i);
        }
    }
}

void MissionManager::CheckDistanceIn(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    GUIManager& gui = *GUIManager::Instance();
    const auto slot = static_cast<std::int32_t>(i);
    if (mission.goalType == GoalType::InOneRun) {
        gui.UpdateMissionStatus(slot, number, mission.valueA);
        if (number >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    } else if (mission.goalType == GoalType::InMultipleRun) {
        mission.storedValue = mission.startingValue + number;
        gui.UpdateMissionStatus(slot, mission.storedValue, mission.valueA);
        if (mission.storedValue >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    }
}

void MissionManager::CheckDistanceNoCoin(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType != GoalType::InOneRun) {
        return;
    }
    GUIManager::Instance()->UpdateMissionStatus(static_cast<std::int32_t>(i), number, mission.valueA);
    if (number >= mission.valueA && LevelManager::Instance()->Coins() == 0) {
        MissionCompleted(mission, i);
    }
}

void MissionManager::CheckDistanceNoPowerUp(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType != GoalType::InOneRun) {
        return;
    }
    GUIManager::Instance()->UpdateMissionStatus(static_cast<std::int32_t>(i), number, mission.valueA);
    if (number >= mission.valueA && !PlayerManager::Instance()->PowerUpUsed()) {
        MissionCompleted(mission, i);
    }
}

void MissionManager::CheckSindBetween(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType != GoalType::InOneRun) {
        return;
    }
    GUIManager::Instance()->UpdateMissionStatus(static_cast<std::int32_t>(i), number, mission.valueA);
    if (mission.valueA <= number && number <= mission.valueB) {
        MissionCompleted(mission, i);
    }
}

void MissionManager::CheckCoinIn(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    GUIManager& gui = *GUIManager::Instance();
    const auto slot = static_cast<std::int32_t>(i);
    if (mission.goalType == GoalType::InOneRun) {
        gui.UpdateMissionStatus(slot, number, mission.valueA);
        if (number >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    } else if (mission.goalType == GoalType::InMultipleRun) {
        mission.storedValue = mission.startingValue + number;
        gui.UpdateMissionStatus(slot, mission.storedValue, mission.valueA);
        if (mission.storedValue >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    }
}

void MissionManager::CheckPowerUpBased(MissionTemplate& mission, std::size_t i) {
    if (CountsInPlay(mission.goalType)) {
        CountOne(mission, i);
    }
}

void MissionManager::CheckObstacleBased(MissionTemplate& mission, std::size_t i) {
    if (CountsInPlay(mission.goalType)) {
        CountOne(mission, i);
    }
}

void MissionManager::CheckShopBased(MissionTemplate& mission, std::size_t i) {
    if (mission.goalType != GoalType::InShop) {
        return;
    }
    CountOne(mission, i);
    if (activeMissionComplete[i]) {
        Save();
    }
}

void MissionManager::CountOne(MissionTemplate& mission, std::size_t i) {
    mission.storedValue += 1;
    GUIManager::Instance()->UpdateMissionStatus(static_cast<std::int32_t>(i), mission.storedValue,
                                                mission.valueA);
    // Equality, not at-least: a counter that already stands above its target never completes.
    if (mission.storedValue == mission.valueA) {
        MissionCompleted(mission, i);
    }
}

void MissionManager::MissionCompleted(MissionTemplate& mission, std::size_t missionID) {
    activeMissionComplete[missionID] = true;
    if (KestruneEventManager* analytics = KestruneEventManager::Instance()) {
        analytics->SendLevelUp();
    }
    GetScene().Events().Emit("missionComplete", "progress", mission.description,
                             static_cast<double>(missionID + 1));
    StartSequence(GUIManager::Instance()->ShowMissionComplete(mission.description), "ShowMissionComplete");
}

} // namespace dw
