/*
 * Loads the three mission slots from the save, commits them at run boundaries and hands out new
 * missions. LoadStatus fills activeMissionIDs, activeMissionComplete and data; the event handlers
 * then move storedValue and set completion flags, and Save writes the result back through
 * SaveManager and refills completed slots. LoadStatus has to run before Save or a report, since
 * both look missions up by slot id. An empty slot has id -1 and counts as complete, which keeps
 * SlotMission from indexing with -1.
 */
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

// States in the completion string, one character per mission at the mission's own index. A slot
// accepts a mission only while its character is kOpen.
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

} // namespace

void MissionManager::SceneStart() {
    if (!RegisterInstance(*this)) {
        GetLog().Info("Warning: There are more than one Mission Manager at the level");
    }
}

// Fits the completion string to the list first, because the later steps index data with mission
// ids. A saved "110" with five missions becomes "11000", while a saved "11000" with three missions
// is reset to "000".
void MissionManager::LoadStatus() {
    data = SaveManager::GetMissionData();
    if (data.size() > missions.size()) {
        ResetDataString();
    } else if (data.size() < missions.size()) {
        UpdateDataString();
    }
    // Read after the size check, since ResetDataString rewrites the saved slot ids.
    activeMissionIDs = {SaveManager::GetMission1(), SaveManager::GetMission2(), SaveManager::GetMission3()};
    // Rejected slots become -1, so this must come before the loop that fills empty slots.
    RejectUnplayableSlots();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        if (activeMissionIDs[slot] == -1) {
            GetNewMission(slot);
        }
    }
    // A slot still at -1 found no open mission. Marking it complete here is what lets the next
    // loop and the event handlers skip it.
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

// Slots are checked in order, and the earlier holder of a duplicate keeps it. With five missions,
// all open, saved ids 2, 2, 5 become 2, -1, -1: the second is a duplicate and the third lies
// outside 0 to 4. Only the in-memory id is cleared here; GetNewMission saves the replacement.
void MissionManager::RejectUnplayableSlots() {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const std::int32_t id = activeMissionIDs[slot];
        if (id == -1) {
            continue;
        }
        std::string problem;
        std::string_view reason;
        // The range test comes first because the next branch uses id as an index into data.
        if (id < 0 || id >= static_cast<std::int32_t>(missions.size())) {
            problem = "which is not in the mission list of " + std::to_string(missions.size());
            reason = "outsideList";
        } else if (data[static_cast<std::size_t>(id)] != kOpen) {
            const bool completed = data[static_cast<std::size_t>(id)] == kDone;
            problem = completed ? "which is already completed" : "which is not open";
            reason = completed ? "completed" : "notOpen";
        } else {
            for (std::size_t earlier = 0; earlier < slot; ++earlier) {
                if (activeMissionIDs[earlier] == id) {
                    problem = "which slot " + std::to_string(earlier + 1) + " holds too";
                    reason = "duplicate";
                }
            }
        }
        if (problem.empty()) {
            continue;
        }
        GetLog().Warning("Mission slot " + std::to_string(slot + 1) + " holds mission " + std::to_string(id) +
                         ", " + problem + "; choosing a new mission for it");
        GetScene().Events().Emit("slotRejected", kSlotTags[slot], reason, id);
        activeMissionIDs[slot] = -1;
        // The saved progress was that mission's: the new one starts from nothing.
        SaveSlotData(slot, 0);
    }
}

// Each slot takes at most one branch: a completed mission is replaced, an open multi-run or shop
// mission is committed, an open one-run mission is zeroed. An empty slot takes none, and testing
// the completion flag first keeps SlotMission away from its -1.
void MissionManager::Save() {
    for (std::size_t j = 0; j < kSlots; ++j) {
        const std::int32_t id = activeMissionIDs[j];
        if (activeMissionComplete[j] && id != -1) {
            GetLog().Info("Mission " + std::to_string(j + 1) + " Completed!");
            // Marked before GetNewMission, which looks for open missions and would otherwise offer
            // this one again.
            data[static_cast<std::size_t>(id)] = kDone;
            SaveSlotData(j, 0);
            SaveManager::SetMissionData(data);
            GetNewMission(j);
        } else if (!activeMissionComplete[j] && KeepsSavedProgress(SlotMission(j).goalType)) {
            CommitProgress(j);
        } else if (!activeMissionComplete[j] && SlotMission(j).goalType == GoalType::InOneRun) {
            // Every commit is a run boundary; a one-run counter starts the next run from 0.
            SlotMission(j).storedValue = 0;
        }
    }
    GetScene().Events().EmitCopy("missionsSaved", "progress", data);
    UpdateGUITexts();
}

// With a starting value of 300, a run of 200 stores 500 and makes 500 the new base, so 50 metres
// into the next run the progress is 550.
void MissionManager::CommitProgress(std::size_t slot) {
    MissionTemplate& mission = SlotMission(slot);
    SaveSlotData(slot, mission.storedValue);
    // The committed progress is the base of the next run: without this a later, shorter run would be
    // added to the progress loaded at launch and lower what was saved.
    mission.startingValue = mission.storedValue;
}

void MissionManager::ResetDataString() {
    data.assign(missions.size(), kOpen);
    SaveManager::SetMissionData(data);
    ResetMissions();
}

// Changes only the saved values; activeMissionIDs keeps its contents until LoadStatus reads them
// back. The fixed ids rely on a list of at least three missions.
void MissionManager::ResetMissions() {
    SaveManager::SetMission1(0);
    SaveManager::SetMission2(1);
    SaveManager::SetMission3(2);
    SaveManager::SetMission1Data(0);
    SaveManager::SetMission2Data(0);
    SaveManager::SetMission3Data(0);
}

// Existing marks keep their index, so new missions belong at the end of the list; one inserted
// earlier would shift the marks onto other missions.
void MissionManager::UpdateDataString() {
    data.resize(missions.size(), kOpen);
    SaveManager::SetMissionData(data);
}

// Takes the lowest open id that no other slot holds. If slots hold 0, 1, 2 and mission 0 has just
// been marked done, slot 0 gets 3. The check on other slots also covers a mission that is complete
// but not yet committed, as its character is still open.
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
            GetScene().Events().Emit("slotReplaced", kSlotTags[i], missions[id].description, candidate);
            return;
        }
    }
    // With nothing left to offer, the completion flag is not touched: Save arrives with it already
    // true, and LoadStatus derives it from the -1 afterwards.
    activeMissionIDs[i] = -1;
    SaveSlotMission(i, -1);
    GetScene().Events().Emit("slotReplaced", kSlotTags[i], "Completed", -1.0);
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
            // Forgets the last traced number, so the next mission shown in this slot is traced
            // even if its progress is the same number.
            shownProgress_[slot].reset();
        } else {
            const MissionTemplate& mission = SlotMission(slot);
            texts[slot] = &mission.description;
            ShowProgress(slot, mission.storedValue);
        }
    }
    gui.UpdateMissionTexts(*texts[0], *texts[1], *texts[2]);
}

// The caller passes the number because one-run distance and coin missions show the run's total
// without putting it in storedValue. The GUI is updated on each call, the trace only on a change,
// which matters for distance reports that come every frame.
void MissionManager::ShowProgress(std::size_t slot, std::int32_t shown) {
    const MissionTemplate& mission = SlotMission(slot);
    GUIManager::Instance()->UpdateMissionStatus(static_cast<std::int32_t>(slot), shown, mission.valueA);
    if (shownProgress_[slot] != shown) {
        shownProgress_[slot] = shown;
        GetScene().Events().Emit("missionProgress", kSlotTags[slot], mission.description, shown);
    }
}

// The flag stops further reports to the slot, but the mission stays there and remains open in data
// until Save commits it.
void MissionManager::MissionCompleted(MissionTemplate& mission, std::size_t missionID) {
    activeMissionComplete[missionID] = true;
    if (KestruneEventManager* analytics = KestruneEventManager::Instance()) {
        analytics->SendLevelUp();
    }
    GetScene().Events().Emit("missionComplete", kSlotTags[missionID], mission.description,
                             activeMissionIDs[missionID]);
    StartSequence(GUIManager::Instance()->ShowMissionComplete(mission.description), "ShowMissionComplete");
}

} // namespace dw
