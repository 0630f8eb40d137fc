#include "content/mission_list.h"

namespace dw {

namespace {

MissionTemplate Mission(const char* name, MissionType type, GoalType goal, const char* description,
                        int valueA, int valueB = 0) {
    MissionTemplate mission;
    mission.name = name;
    mission.missionType = type;
    mission.goalType = goal;
    mission.description = description;
    mission.valueA = valueA;
    mission.valueB = valueB;
    return mission;
}

} // namespace

std::vector<MissionTemplate> MissionList() {
    using T = MissionType;
    using G = GoalType;
    return {
        Mission("FirstDive", T::Distance, G::InOneRun, "Travel 250m in one run", 250),
        Mission("PocketMoney", T::Coin, G::InOneRun, "Collect 25 coins in one run", 25),
        Mission("MineSweeper", T::Mine, G::InMultipleRun, "Hit 5 mines", 5),
        Mission("LongHaul", T::Distance, G::InMultipleRun, "Travel 2000m in total", 2000),
        Mission("Shopper", T::PowerUps, G::InShop, "Buy 2 power-ups in the shop", 2),
        Mission("CleanRun", T::DistanceWithNoCoins, G::InOneRun, "Travel 400m without collecting a coin",
                400),
        Mission("SoftLanding", T::SinkBetween, G::InOneRun, "Sink between 500m and 600m", 500, 600),
        Mission("Treasure", T::Coin, G::InMultipleRun, "Collect 300 coins in total", 300),
        Mission("Collector", T::PowerUps, G::InMultipleRun, "Pick up 3 power-ups", 3),
        Mission("Purist", T::DistanceWithNoPowerUps, G::InOneRun, "Travel 1000m without power-ups", 1000),
        Mission("Shielded", T::Shield, G::InOneRun, "Pick up a shield in one run", 1),
        Mission("Sprinter", T::ExtraSpeed, G::InMultipleRun, "Pick up Extra Speed 2 times", 2),
        Mission("Dodger", T::Torpedo, G::InMultipleRun, "Hit 3 torpedoes", 3),
        Mission("Marathon", T::Distance, G::InOneRun, "Travel 1500m in one run", 1500),
        Mission("Rich", T::Coin, G::InOneRun, "Collect 100 coins in one run", 100),
        Mission("SecondChance", T::Revive, G::InMultipleRun, "Pick up 2 revives", 2),
    };
}

} // namespace dw
