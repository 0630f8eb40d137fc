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
    // Saved completions are kept by position: an entry keeps its place, type and goal for good, and new
    // missions go at the end. Each part of the list asks more than the one before it.
    return {
        Mission("FirstDive", T::Distance, G::InOneRun, "Travel 250m in one run", 250),
        Mission("PocketMoney", T::Coin, G::InOneRun, "Collect 25 coins in one run", 25),
        Mission("MineSweeper", T::Mine, G::InMultipleRun, "Bump into 5 mines", 5),
        Mission("LongHaul", T::Distance, G::InMultipleRun, "Travel 2000m over all your runs", 2000),
        Mission("Shopper", T::PowerUps, G::InShop, "Buy 2 power-ups in the shop", 2),
        Mission("CleanRun", T::DistanceWithNoCoins, G::InOneRun, "Travel 400m without taking a single coin",
                400),
        Mission("SoftLanding", T::SinkBetween, G::InOneRun, "Come to rest between 500m and 600m", 500, 600),
        Mission("Treasure", T::Coin, G::InMultipleRun, "Collect 300 coins over all your runs", 300),
        Mission("Collector", T::PowerUps, G::InMultipleRun, "Pick up 3 power-ups", 3),
        Mission("Purist", T::DistanceWithNoPowerUps, G::InOneRun, "Travel 1000m without using a power-up",
                1000),
        Mission("Shielded", T::Shield, G::InOneRun, "Pick up 2 shields in one run", 2),
        Mission("Sprinter", T::ExtraSpeed, G::InMultipleRun, "Pick up Extra Speed 2 times", 2),
        Mission("Dodger", T::Torpedo, G::InMultipleRun, "Get hit by 3 torpedoes", 3),
        Mission("Marathon", T::Distance, G::InOneRun, "Travel 1500m in one run", 1500),
        Mission("Rich", T::Coin, G::InOneRun, "Collect 100 coins in one run", 100),
        Mission("SecondChance", T::Revive, G::InMultipleRun, "Pick up 2 revives", 2),
        Mission("Armoury", T::Shield, G::InShop, "Buy 2 shields in the shop", 2),
        Mission("Thunder", T::SonicWave, G::InOneRun, "Pick up a Sonic Wave in one run", 1),
        Mission("Scorched", T::Laser, G::InMultipleRun, "Touch 3 lasers", 3),
        Mission("Daredevil", T::Obstacles, G::InMultipleRun, "Meet 10 hazards of any kind", 10),
        Mission("Magpie", T::PowerUps, G::InOneRun, "Pick up 3 power-ups in one run", 3),
        Mission("DeepWater", T::Distance, G::InOneRun, "Travel 2000m in one run", 2000),
        Mission("Thunderstock", T::SonicWave, G::InShop, "Buy 2 Sonic Waves in the shop", 2),
        Mission("BareHands", T::DistanceWithNoPowerUps, G::InOneRun, "Travel 1500m without using a power-up",
                1500),
        Mission("Touchdown", T::SinkBetween, G::InOneRun, "Come to rest between 1000m and 1100m", 1000, 1100),
        Mission("Slipstream", T::ExtraSpeed, G::InOneRun, "Pick up Extra Speed twice in one run", 2),
        Mission("Hoard", T::Coin, G::InMultipleRun, "Collect 1000 coins over all your runs", 1000),
        Mission("Bullseye", T::Torpedo, G::InOneRun, "Get hit by 2 torpedoes in one run", 2),
        Mission("Minefield", T::Mine, G::InOneRun, "Touch 3 mines in one run", 3),
        Mission("LifeLine", T::Revive, G::InShop, "Buy 2 revives in the shop", 2),
        Mission("Ascetic", T::DistanceWithNoCoins, G::InOneRun, "Travel 1000m without taking a single coin",
                1000),
        Mission("Fortune", T::Coin, G::InOneRun, "Collect 250 coins in one run", 250),
        Mission("Stormcaller", T::SonicWave, G::InMultipleRun, "Pick up 5 Sonic Waves", 5),
        Mission("Voyager", T::Distance, G::InMultipleRun, "Travel 10000m over all your runs", 10000),
        Mission("NineLives", T::Revive, G::InOneRun, "Pick up 2 revives in one run", 2),
        Mission("Sizzle", T::Laser, G::InOneRun, "Touch 3 lasers in one run", 3),
        Mission("Gauntlet", T::Obstacles, G::InOneRun, "Meet 8 hazards in one run", 8),
        Mission("Abyss", T::Distance, G::InOneRun, "Travel 4000m in one run", 4000),
        Mission("Pinpoint", T::SinkBetween, G::InOneRun, "Come to rest between 2000m and 2050m", 2000, 2050),
    };
}

} // namespace dw
