#pragma once

#include "platform/component.h"
#include "platform/singleton.h"
#include "progress/mission_template.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// Keeps three missions active, one per slot, matches the game's reports against them, shows their
/// progress and commits completions at run boundaries. Slots are 0-2 (shown as 1-3).
class MissionManager : public Component, public ManagerSingleton<MissionManager> {
  public:
    static constexpr std::size_t kSlots = 3;

    /// The mission list, in the order missions are offered and the order of the completion string.
    std::vector<MissionTemplate> missions;
    /// Index into `missions` of each slot's mission; -1 = the slot has no mission.
    std::array<std::int32_t, kSlots> activeMissionIDs{};
    /// The slot's mission is complete (or the slot is empty) and takes no more events.
    std::array<bool, kSlots> activeMissionComplete{};
    /// In-memory copy of the completion string.
    std::string data;

    void SceneStart() override;

    /// Loads the completion string and the three slots from saved progress (after SaveManager has loaded).
    void LoadStatus();
    /// Commits completed missions (marking them in the completion string and choosing new ones) and the
    /// progress of open multi-run and shop missions.
    void Save();
    /// Every mission open again, then the slots reset to missions 0, 1, 2 with no progress.
    void ResetDataString();

    /// The run's distance so far in whole metres; every frame while the level runs.
    void DistanceEvent(std::int32_t number);
    /// The run's distance in whole metres when the level has come to rest after a crash.
    void SinkEvent(std::int32_t number);
    /// Coins collected in the run, after counting the new coin.
    void CoinEvent(std::int32_t number);
    /// The submarine touched a pickup: "Extra Speed", "Shield", "Sonic Wave" or "Revive".
    void PowerUpEvent(std::string_view name);
    /// The submarine touched a hazard, crash or not: "Mine", "Torpedo" or "Laser".
    void ObstacleEvent(std::string_view name);
    /// A purchase in the shop: "Extra Speed", "Shield", "Sonic Wave" or "Revive". A shop mission that
    /// completes is committed at once.
    void ShopEvent(std::string_view name);

  private:
    /// The trace's tag of each slot's events.
    static constexpr std::string_view kSlotTags[kSlots] = {"slot1", "slot2", "slot3"};

    /// A saved slot that names no mission of the list, one another slot holds, or one already
    /// completed is logged and emptied, with its saved progress, to be filled like an empty slot.
    void RejectUnplayableSlots();
    /// Saves an open slot's progress and makes it the base of what follows.
    void CommitProgress(std::size_t slot);
    /// Shows an open slot's progress against its target (and traces it when it changed).
    void ShowProgress(std::size_t slot, std::int32_t shown);
    void CheckDistanceIn(MissionTemplate& mission, std::int32_t number, std::size_t i);
    void CheckDistanceNoCoin(MissionTemplate& mission, std::int32_t number, std::size_t i);
    void CheckDistanceNoPowerUp(MissionTemplate& mission, std::int32_t number, std::size_t i);
    void CheckSindBetween(MissionTemplate& mission, std::int32_t number, std::size_t i);
    void CheckCoinIn(MissionTemplate& mission, std::int32_t number, std::size_t i);
    void CheckPowerUpBased(MissionTemplate& mission, std::size_t i);
    void CheckObstacleBased(MissionTemplate& mission, std::size_t i);
    void CheckShopBased(MissionTemplate& mission, std::size_t i);
    /// Adds one to a counter mission, shows it and completes it when it reaches the target.
    void CountOne(MissionTemplate& mission, std::size_t i);
    void MissionCompleted(MissionTemplate& mission, std::size_t missionID);
    void GetNewMission(std::size_t i);
    void UpdateGUITexts();
    void UpdateDataString();
    void ResetMissions();
    /// The mission of an open slot.
    MissionTemplate& SlotMission(std::size_t i) {
        return missions[static_cast<std::size_t>(activeMissionIDs[i])];
    }

    /// The progress each slot last showed, so that the trace names only changes.
    std::array<std::optional<std::int32_t>, kSlots> shownProgress_{};
};

} // namespace dw
