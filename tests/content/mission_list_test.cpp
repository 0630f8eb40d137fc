// The game's own mission list: sound, varied, and kind to saved progress.
#include "content/mission_list.h"
#include "progress/mission_list_check.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dw {
namespace {

TEST(MissionListTest, IsPlayableLongAndUsesEveryTypeAndEveryGoalThatCanComplete) {
    const std::vector<MissionTemplate> list = MissionList();
    // MissionListFaults returns its findings as a collection, so an empty result means the list
    // passed. The checks that follow add what this test demands on top of it.
    EXPECT_TRUE(MissionListFaults(list).empty());
    EXPECT_GE(list.size(), 30u);
    std::set<MissionType> types;
    std::set<GoalType> goals;
    std::set<std::string> descriptions;
    for (const MissionTemplate& mission : list) {
        types.insert(mission.missionType);
        goals.insert(mission.goalType);
        descriptions.insert(mission.description);
        EXPECT_GE(mission.valueA, 1) << mission.name;
    }
    // The sets drop repeats, so their sizes count distinct values. A type that no mission uses
    // leaves fewer than 14, and two missions with the same text make descriptions smaller than the
    // list.
    EXPECT_EQ(types.size(), 14u);
    EXPECT_EQ(goals, (std::set<GoalType>{GoalType::InOneRun, GoalType::InMultipleRun, GoalType::InShop}));
    EXPECT_EQ(descriptions.size(), list.size()) << "every mission reads differently";
}

// Remembers the last valueA for each pair of type and goal and demands a strict rise, so an equal
// value fails too. Coin in one run and Coin over several runs are separate sequences.
TEST(MissionListTest, EachKindOfMissionAsksMoreLaterInTheList) {
    std::map<std::pair<MissionType, GoalType>, std::int32_t> last;
    for (const MissionTemplate& mission : MissionList()) {
        const auto kind = std::make_pair(mission.missionType, mission.goalType);
        const auto before = last.find(kind);
        if (before != last.end()) {
            EXPECT_GT(mission.valueA, before->second) << mission.name << " asks no more than an earlier one";
        }
        last[kind] = mission.valueA;
    }
}

TEST(MissionListTest, DescriptionsCoverEveryFontSizeOfThePanelAndTheNotice) {
    // The panel's sizes change after 25 and 30 units, the notice's after 25, 30 and 35.
    std::set<int> panel;
    // Both sets hold size steps, not lengths: 28 characters give step 1 in both, 33 give step 2 in
    // both, and 38 give 2 for the panel but 3 for the notice.
    std::set<int> notice;
    for (const MissionTemplate& mission : MissionList()) {
        // Plain ASCII: one 16-bit text unit per character.
        const std::size_t length = mission.description.size();
        panel.insert(length <= 25 ? 0 : (length <= 30 ? 1 : 2));
        notice.insert(length <= 25 ? 0 : (length <= 30 ? 1 : (length <= 35 ? 2 : 3)));
        EXPECT_LE(length, 42u) << mission.description << " is too long for the notice";
    }
    EXPECT_EQ(panel.size(), 3u);
    EXPECT_EQ(notice.size(), 4u);
}

TEST(MissionListTest, EarlierMissionsKeepTheirPlaceTypeAndGoal) {
    // Saved completions and slots name missions by position: what a place held once, it holds for good.
    using T = MissionType;
    using G = GoalType;
    // The index in this table is the position in the list. Missions may be added after these
    // sixteen, but inserting, removing or swapping one among them fails here. Only type and goal
    // are held, not valueA or the text.
    const std::pair<T, G> kept[] = {
        {T::Distance, G::InOneRun},      {T::Coin, G::InOneRun},
        {T::Mine, G::InMultipleRun},     {T::Distance, G::InMultipleRun},
        {T::PowerUps, G::InShop},        {T::DistanceWithNoCoins, G::InOneRun},
        {T::SinkBetween, G::InOneRun},   {T::Coin, G::InMultipleRun},
        {T::PowerUps, G::InMultipleRun}, {T::DistanceWithNoPowerUps, G::InOneRun},
        {T::Shield, G::InOneRun},        {T::ExtraSpeed, G::InMultipleRun},
        {T::Torpedo, G::InMultipleRun},  {T::Distance, G::InOneRun},
        {T::Coin, G::InOneRun},          {T::Revive, G::InMultipleRun},
    };
    const std::vector<MissionTemplate> list = MissionList();
    // Stops the test before the loop could index past the end of a shorter list.
    ASSERT_GE(list.size(), std::size(kept));
    for (std::size_t k = 0; k < std::size(kept); ++k) {
        SCOPED_TRACE(list[k].name);
        EXPECT_EQ(list[k].missionType, kept[k].first);
        EXPECT_EQ(list[k].goalType, kept[k].second);
    }
}

} // namespace
} // namespace dw
