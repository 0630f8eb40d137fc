/*
 * Matches reports from play and the shop against the missions in the three slots. Each handler
 * skips completed slots, filters by mission type and passes the rest to a check that filters by
 * goal, shows progress and calls MissionCompleted at the target. Distance, sink and coin reports
 * carry a figure for the whole run, while pickups, hazards and purchases count one at a time
 * through CountOne. Progress from play stays in memory until Save; only the shop path commits at
 * once.
 */
#include "platform/math.h"
#include "platform/scene.h"
#include "progress/mission_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <string_view>

namespace dw {

namespace {

/// Counter missions of play (pickups, hazards) count in one run or over several runs.
bool CountsInPlay(GoalType goal) {
    return goal == GoalType::InOneRun || goal == GoalType::InMultipleRun;
}

/// Whether a mission of `type` counts the power-up `name`: any name for PowerUps, its own for the others.
bool CountsPowerUp(MissionType type, std::string_view name) {
    // Names are compared exactly, including case and the space in "Extra Speed"; a name that
    // differs counts only for PowerUps missions.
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

// Unlike the other reports, this one emits no missionEvent; ShowProgress traces the metres when
// the number changes.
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
    GetScene().Events().Emit("missionEvent", "sink", {}, number);
    for (std::size_t i = 0; i < kSlots; ++i) {
        // The completion flag must be tested first: an empty slot has id -1, and SlotMission would
        // use it as an index.
        if (!activeMissionComplete[i] && SlotMission(i).missionType == MissionType::SinkBetween) {
            CheckSindBetween(SlotMission(i), number, i);
        }
    }
}

void MissionManager::CoinEvent(std::int32_t number) {
    GetScene().Events().Emit("missionEvent", "coin", {}, number);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && SlotMission(i).missionType == MissionType::Coin) {
            CheckCoinIn(SlotMission(i), number, i);
        }
    }
}

void MissionManager::PowerUpEvent(std::string_view name) {
    GetScene().Events().Emit("missionEvent", "powerUp", name);
    for (std::size_t i = 0; i < kSlots; ++i) {
        // One pickup can advance several slots: "Shield" counts for a Shield mission and for a
        // PowerUps mission alike.
        if (!activeMissionComplete[i] && CountsPowerUp(SlotMission(i).missionType, name)) {
            CheckPowerUpBased(SlotMission(i), i);
        }
    }
}

void MissionManager::ObstacleEvent(std::string_view name) {
    GetScene().Events().Emit("missionEvent", "obstacle", name);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && CountsObstacle(SlotMission(i).missionType, name)) {
            CheckObstacleBased(SlotMission(i), i);
        }
    }
}

void MissionManager::ShopEvent(std::string_view name) {
    GetScene().Events().Emit("missionEvent", "shop", name);
    // The mission is looked up afresh for each slot, because a completing purchase calls Save,
    // which can put new missions into the slots during this loop.
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!activeMissionComplete[i] && CountsPowerUp(SlotMission(i).missionType, name)) {
            CheckShopBased(SlotMission(i), i);
        }
    }
}

void MissionManager::CheckDistanceIn(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType == GoalType::InOneRun) {
        ShowProgress(i, number);
        if (number >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    } else if (mission.goalType == GoalType::InMultipleRun) {
        // The number is the run's total so far, so it is added to the fixed starting value and not
        // to storedValue. From a base of 300, reports of 10 and 11 give 310 and then 311; adding
        // to storedValue would give 321.
        mission.storedValue = SaturatingAdd(mission.startingValue, number);
        ShowProgress(i, mission.storedValue);
        if (mission.storedValue >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    }
}

void MissionManager::CheckDistanceNoCoin(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType != GoalType::InOneRun) {
        return;
    }
    ShowProgress(i, number);
    // Coins are looked at only once the distance is reached. With a target of 500, a run that
    // holds a coin at that point goes on showing metres without completing, while a coin taken
    // after completion changes nothing, as the slot then ignores reports.
    if (number >= mission.valueA && LevelManager::Instance()->Coins() == 0) {
        MissionCompleted(mission, i);
    }
}

void MissionManager::CheckDistanceNoPowerUp(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType != GoalType::InOneRun) {
        return;
    }
    ShowProgress(i, number);
    if (number >= mission.valueA && !PlayerManager::Instance()->PowerUpUsed()) {
        MissionCompleted(mission, i);
    }
}

// Both ends count: for 500 to 600, coming to rest at 500 or 600 completes the mission and 601 does
// not. The progress display uses valueA, the lower end, as the target.
void MissionManager::CheckSindBetween(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType != GoalType::InOneRun) {
        return;
    }
    ShowProgress(i, number);
    if (mission.valueA <= number && number <= mission.valueB) {
        MissionCompleted(mission, i);
    }
}

void MissionManager::CheckCoinIn(MissionTemplate& mission, std::int32_t number, std::size_t i) {
    if (mission.goalType == GoalType::InOneRun) {
        ShowProgress(i, number);
        if (number >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    } else if (mission.goalType == GoalType::InMultipleRun) {
        // The number already includes the run's earlier coins: from a base of 40, the third coin
        // reports 3 and stores 43.
        mission.storedValue = SaturatingAdd(mission.startingValue, number);
        ShowProgress(i, mission.storedValue);
        if (mission.storedValue >= mission.valueA) {
            MissionCompleted(mission, i);
        }
    }
}

// Shop missions share the power-up types, so they pass the type filter in PowerUpEvent; the goal
// test here keeps a pickup from counting as a purchase.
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

// The reverse filter: buying a shield does not advance a Shield mission that counts pickups in
// play.
void MissionManager::CheckShopBased(MissionTemplate& mission, std::size_t i) {
    if (mission.goalType != GoalType::InShop) {
        return;
    }
    CountOne(mission, i);
    // A purchase is not a run: each one is committed at once, so closing the game between purchases keeps
    // them; the completing one commits the completion.
    if (activeMissionComplete[i]) {
        // Save covers all the slots, so another completed mission still waiting is committed as
        // well, and open one-run counters go back to 0.
        Save();
    } else {
        CommitProgress(i);
    }
}

// One-run missions count in storedValue too, which is why Save has to zero it between runs. With a
// target of 3, the third event raises 2 to 3 and completes the mission.
void MissionManager::CountOne(MissionTemplate& mission, std::size_t i) {
    mission.storedValue = SaturatingAdd(mission.storedValue, 1);
    ShowProgress(i, mission.storedValue);
    // At least, not only equal: a counter that stands above its target (a target lowered in a later list,
    // progress saved by an older game) would otherwise block its slot for good.
    if (mission.storedValue >= mission.valueA) {
        MissionCompleted(mission, i);
    }
}

} // namespace dw
