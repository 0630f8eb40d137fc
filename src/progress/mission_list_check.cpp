/*
 * Turns a mission list into readable fault lines, and into an exception when there are some.
 * MissionListFaults walks the list, asks CanComplete whether each type and goal go together, and
 * builds its texts with NameOf; RequirePlayable joins the lines into one message. The functions
 * keep no state and leave the list unchanged, so they can be called in any order.
 */
#include "progress/mission_list_check.h"

#include <cstddef>
#include <stdexcept>

namespace dw {

namespace {

// NameOf uses the enum's numeric value as the index, so the names must stand in the order of
// MissionType's enumerators.
constexpr const char* kTypeNames[] = {"Distance",
                                      "DistanceWithNoCoins",
                                      "DistanceWithNoPowerUps",
                                      "SinkBetween",
                                      "Coin",
                                      "PowerUps",
                                      "ExtraSpeed",
                                      "Shield",
                                      "SonicWave",
                                      "Obstacles",
                                      "Revive",
                                      "Mine",
                                      "Torpedo",
                                      "Laser"};
constexpr const char* kGoalNames[] = {"InOneRun", "InMultipleRun", "InShop", "Other"};

// N is deduced from the table, so the bound follows its length: with the 14 type names, value 13
// gives "Laser" and value 14 gives "unknown (14)" instead of a read past the end.
template <class Enum, std::size_t N> std::string NameOf(Enum value, const char* const (&names)[N]) {
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "unknown (" + std::to_string(static_cast<int>(value)) + ")";
}

bool IsPowerUpType(MissionType type) {
    return type == MissionType::PowerUps || type == MissionType::ExtraSpeed || type == MissionType::Shield ||
           type == MissionType::SonicWave || type == MissionType::Revive;
}

bool IsHazardType(MissionType type) {
    return type == MissionType::Obstacles || type == MissionType::Mine || type == MissionType::Torpedo ||
           type == MissionType::Laser;
}

} // namespace

// Mirrors the type and goal tests of MissionManager's event handlers, so both must change
// together. The no-coins, no-power-ups and SinkBetween checks ignore goals other than InOneRun,
// and a shop report reaches power-up types only.
bool CanComplete(MissionType type, GoalType goal) {
    switch (goal) {
    case GoalType::InOneRun:
        return type == MissionType::Distance || type == MissionType::DistanceWithNoCoins ||
               type == MissionType::DistanceWithNoPowerUps || type == MissionType::SinkBetween ||
               type == MissionType::Coin || IsPowerUpType(type) || IsHazardType(type);
    case GoalType::InMultipleRun:
        return type == MissionType::Distance || type == MissionType::Coin || IsPowerUpType(type) ||
               IsHazardType(type);
    case GoalType::InShop:
        return IsPowerUpType(type);
    case GoalType::Other:
        return false;
    }
    return false;
}

std::vector<std::string> MissionListFaults(const std::vector<MissionTemplate>& missions) {
    std::vector<std::string> faults;
    if (missions.size() < 3) {
        faults.push_back("the list has " + std::to_string(missions.size()) +
                         " missions; it needs at least 3, one for each slot");
    }
    for (std::size_t k = 0; k < missions.size(); ++k) {
        const MissionTemplate& mission = missions[k];
        const std::string entry = "mission " + std::to_string(k) + " (" + mission.name + "): ";
        if (!CanComplete(mission.missionType, mission.goalType)) {
            faults.push_back(entry + NameOf(mission.missionType, kTypeNames) + " with goal " +
                             NameOf(mission.goalType, kGoalNames) + " can never complete");
        }
        // Equal values pass, because the range includes both ends: 500 to 500 can still be met at
        // exactly 500. The goal is not looked at here, so one entry can add two faults.
        if (mission.missionType == MissionType::SinkBetween && mission.valueB < mission.valueA) {
            faults.push_back(entry + "SinkBetween needs valueB (" + std::to_string(mission.valueB) +
                             ") at least valueA (" + std::to_string(mission.valueA) + ")");
        }
    }
    return faults;
}

void RequirePlayable(const std::vector<MissionTemplate>& missions) {
    const std::vector<std::string> faults = MissionListFaults(missions);
    if (faults.empty()) {
        return;
    }
    std::string message = "The mission list cannot be played:";
    for (const std::string& fault : faults) {
        message += "\n  " + fault;
    }
    throw std::invalid_argument(message);
}

} // namespace dw
