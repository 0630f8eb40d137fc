#pragma once

#include "platform/math.h"

#include <cstdint>
#include <string>
#include <utility>

namespace dw {

/// What a mission counts.
enum class MissionType : std::int32_t {
    Distance = 0,
    DistanceWithNoCoins = 1,
    DistanceWithNoPowerUps = 2,
    SinkBetween = 3,
    Coin = 4,
    PowerUps = 5,
    ExtraSpeed = 6,
    Shield = 7,
    SonicWave = 8,
    Obstacles = 9,
    Revive = 10,
    Mine = 11,
    Torpedo = 12,
    Laser = 13,
};

/// Over which span a mission counts.
enum class GoalType : std::int32_t {
    InOneRun = 0,
    InMultipleRun = 1,
    InShop = 2,
    Other = 3,
};

/// One entry of the mission list: a goal set up with the scene, and the progress the game keeps for it.
struct MissionTemplate {
    std::string name;
    MissionType missionType = MissionType::Distance;
    GoalType goalType = GoalType::InOneRun;
    std::string description;
    /// The target; for SinkBetween the lower bound.
    std::int32_t valueA = 0;
    /// The upper bound for SinkBetween.
    std::int32_t valueB = 0;
    /// Current progress: a counter, or the base plus the run's value.
    std::int32_t storedValue = 0;
    /// The base: the saved progress loaded for this mission.
    std::int32_t startingValue = 0;
    bool completed = false;

    /// Sets both the progress and its base to `v`.
    void SetStoredValue(std::int32_t v) {
        storedValue = v;
        startingValue = v;
    }
    std::int32_t StoredValue() const { return storedValue; }
    /// Progress := ammount + progress when `addValue`, else ammount + base, saturating at the int limits.
    void ModifyStoredValue(bool addValue, std::int32_t ammount) {
        storedValue = SaturatingAdd(ammount, addValue ? storedValue : startingValue);
    }
    /// Progress := 0.
    void ResetThis() { storedValue = 0; }
    bool Completed() const { return completed; }
    void Complete() { completed = true; }
};

/// A mission list entry as the list sets it up, with no progress yet.
inline MissionTemplate MakeMission(std::string name, MissionType type, GoalType goal, std::string description,
                                   std::int32_t valueA, std::int32_t valueB = 0) {
    MissionTemplate mission;
    mission.name = std::move(name);
    mission.missionType = type;
    mission.goalType = goal;
    mission.description = std::move(description);
    mission.valueA = valueA;
    mission.valueB = valueB;
    return mission;
}

} // namespace dw
