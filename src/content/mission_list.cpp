/*
 * Lays down the mission table as one braced list, built afresh and returned by value on each call.
 * An entry joins a type, which says what is counted, to a goal, which says where: in one run, over
 * several runs or in the shop. The number after the text is the target, and SinkBetween takes two,
 * a lower and an upper bound. The text states the same numbers by hand, so both must change
 * together: "Travel 250m in one run" goes with 250, and "twice" in Slipstream with 2.
 */
#include "content/mission_list.h"

namespace dw {

// Inserting, removing or swapping entries would hand finished missions to their neighbours: a new
// entry in third place would take over MineSweeper's mark, and MineSweeper would take LongHaul's.
// A kind here is a type together with a goal, and each climbs by itself: Distance in one run goes
// 250, 1500, 2000, 4000, while Distance over several runs goes 2000, 10000. For SinkBetween the
// band moves further out and finally narrows, from 500-600 through 1000-1100 to 2000-2050. An
// appended mission keeps the climb only if it is harder than the last one of its kind.
std::vector<MissionTemplate> MissionList() {
    using T = MissionType;
    using G = GoalType;
    // Saved completions are kept by position: an entry keeps its place, type and goal for good, and new
    // missions go at the end. Each kind of mission asks more further down the list.
    return {
        MakeMission("FirstDive", T::Distance, G::InOneRun, "Travel 250m in one run", 250),
        MakeMission("PocketMoney", T::Coin, G::InOneRun, "Collect 25 coins in one run", 25),
        MakeMission("MineSweeper", T::Mine, G::InMultipleRun, "Bump into 5 mines", 5),
        MakeMission("LongHaul", T::Distance, G::InMultipleRun, "Travel 2000m over all your runs", 2000),
        MakeMission("Shopper", T::PowerUps, G::InShop, "Buy 2 power-ups in the shop", 2),
        MakeMission("CleanRun", T::DistanceWithNoCoins, G::InOneRun,
                    "Travel 400m without taking a single coin", 400),
        MakeMission("SoftLanding", T::SinkBetween, G::InOneRun, "Come to rest between 500m and 600m", 500,
                    600),
        MakeMission("Treasure", T::Coin, G::InMultipleRun, "Collect 300 coins over all your runs", 300),
        MakeMission("Collector", T::PowerUps, G::InMultipleRun, "Pick up 3 power-ups", 3),
        MakeMission("Purist", T::DistanceWithNoPowerUps, G::InOneRun, "Travel 1000m without using a power-up",
                    1000),
        MakeMission("Shielded", T::Shield, G::InOneRun, "Pick up 2 shields in one run", 2),
        MakeMission("Sprinter", T::ExtraSpeed, G::InMultipleRun, "Pick up Extra Speed 2 times", 2),
        MakeMission("Dodger", T::Torpedo, G::InMultipleRun, "Get hit by 3 torpedoes", 3),
        MakeMission("Marathon", T::Distance, G::InOneRun, "Travel 1500m in one run", 1500),
        MakeMission("Rich", T::Coin, G::InOneRun, "Collect 100 coins in one run", 100),
        MakeMission("SecondChance", T::Revive, G::InMultipleRun, "Pick up 2 revives", 2),
        MakeMission("Armoury", T::Shield, G::InShop, "Buy 2 shields in the shop", 2),
        MakeMission("Thunder", T::SonicWave, G::InOneRun, "Pick up a Sonic Wave in one run", 1),
        MakeMission("Scorched", T::Laser, G::InMultipleRun, "Touch 3 lasers", 3),
        MakeMission("Daredevil", T::Obstacles, G::InMultipleRun, "Meet 10 hazards of any kind", 10),
        MakeMission("Magpie", T::PowerUps, G::InOneRun, "Pick up 3 power-ups in one run", 3),
        MakeMission("DeepWater", T::Distance, G::InOneRun, "Travel 2000m in one run", 2000),
        MakeMission("Thunderstock", T::SonicWave, G::InShop, "Buy 2 Sonic Waves in the shop", 2),
        MakeMission("BareHands", T::DistanceWithNoPowerUps, G::InOneRun,
                    "Travel 1500m without using a power-up", 1500),
        MakeMission("Touchdown", T::SinkBetween, G::InOneRun, "Come to rest between 1000m and 1100m", 1000,
                    1100),
        MakeMission("Slipstream", T::ExtraSpeed, G::InOneRun, "Pick up Extra Speed twice in one run", 2),
        MakeMission("Hoard", T::Coin, G::InMultipleRun, "Collect 1000 coins over all your runs", 1000),
        MakeMission("Bullseye", T::Torpedo, G::InOneRun, "Get hit by 2 torpedoes in one run", 2),
        MakeMission("Minefield", T::Mine, G::InOneRun, "Touch 3 mines in one run", 3),
        MakeMission("LifeLine", T::Revive, G::InShop, "Buy 2 revives in the shop", 2),
        MakeMission("Ascetic", T::DistanceWithNoCoins, G::InOneRun,
                    "Travel 1000m without taking a single coin", 1000),
        MakeMission("Fortune", T::Coin, G::InOneRun, "Collect 250 coins in one run", 250),
        MakeMission("Stormcaller", T::SonicWave, G::InMultipleRun, "Pick up 5 Sonic Waves", 5),
        MakeMission("Voyager", T::Distance, G::InMultipleRun, "Travel 10000m over all your runs", 10000),
        MakeMission("NineLives", T::Revive, G::InOneRun, "Pick up 2 revives in one run", 2),
        MakeMission("Sizzle", T::Laser, G::InOneRun, "Touch 3 lasers in one run", 3),
        MakeMission("Gauntlet", T::Obstacles, G::InOneRun, "Meet 8 hazards in one run", 8),
        MakeMission("Abyss", T::Distance, G::InOneRun, "Travel 4000m in one run", 4000),
        MakeMission("Pinpoint", T::SinkBetween, G::InOneRun, "Come to rest between 2000m and 2050m", 2000,
                    2050),
    };
}

} // namespace dw
