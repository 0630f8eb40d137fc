/*
 * Checks the screening of a mission list before play: MissionListFaults returns one text for each
 * problem, and RequirePlayable throws std::invalid_argument when there are any. The tests start
 * from a small sound list, spoil one thing in a copy and look for the same text in both results. A
 * fault on a mission gives its zero-based index, its name and the reason.
 */
#include "progress/mission_list_check.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace dw {
namespace {

MissionTemplate Entry(const char* name, MissionType type, GoalType goal, std::int32_t valueA,
                      std::int32_t valueB = 0) {
    return MakeMission(name, type, goal, "", valueA, valueB);
}

// Sits right on two limits: three missions are the fewest a list may have, and Landing's range of
// 300 to 300 is the narrowest that passes.
std::vector<MissionTemplate> SoundList() {
    return {Entry("Far", MissionType::Distance, GoalType::InOneRun, 100),
            Entry("Rich", MissionType::Coin, GoalType::InMultipleRun, 50),
            Entry("Landing", MissionType::SinkBetween, GoalType::InOneRun, 300, 300)};
}

TEST(MissionListCheckTest, ASoundListHasNoFaults) {
    EXPECT_TRUE(MissionListFaults(SoundList()).empty());
    EXPECT_NO_THROW(RequirePlayable(SoundList()));
}

TEST(MissionListCheckTest, EachFaultNamesItsEntryAndWhy) {
    struct Case {
        const char* what;
        std::vector<MissionTemplate> list;
        std::string fault;
    };
    std::vector<MissionTemplate> other = SoundList();
    other.push_back(Entry("Idle", MissionType::Mine, GoalType::Other, 3));
    std::vector<MissionTemplate> shopDistance = SoundList();
    shopDistance[1] = Entry("Bought", MissionType::Distance, GoalType::InShop, 100);
    std::vector<MissionTemplate> multiRunSink = SoundList();
    multiRunSink[2].goalType = GoalType::InMultipleRun;
    std::vector<MissionTemplate> emptyRange = SoundList();
    // One below valueA, so no value could lie in the range.
    emptyRange[2].valueB = 299;
    std::vector<MissionTemplate> unknownType = SoundList();
    unknownType[0].missionType = static_cast<MissionType>(42);
    const Case cases[] = {
        {"two missions", {SoundList()[0], SoundList()[1]}, "the list has 2 missions; it needs at least 3"},
        {"goal Other", other, "mission 3 (Idle): Mine with goal Other can never complete"},
        {"a distance bought", shopDistance,
         "mission 1 (Bought): Distance with goal InShop can never complete"},
        {"sinking over runs", multiRunSink,
         "mission 2 (Landing): SinkBetween with goal InMultipleRun can never complete"},
        {"an empty range", emptyRange,
         "mission 2 (Landing): SinkBetween needs valueB (299) at least valueA (300)"},
        {"an unknown type", unknownType,
         "mission 0 (Far): unknown (42) with goal InOneRun can never complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> faults = MissionListFaults(c.list);
        // A second fault would mean that the spoiled entry sets off an unrelated complaint too.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        try {
            RequirePlayable(c.list);
            // Reached only when RequirePlayable returns without throwing, which would otherwise
            // pass unnoticed.
            ADD_FAILURE() << "the list was taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
        }
    }
}

TEST(MissionListCheckTest, EveryFaultOfAListIsNamed) {
    // Two entries give three faults: the list is too short, A is a coin goal set in the shop, and
    // B's range runs from 9 down to 1. The check therefore goes on after the first fault.
    std::vector<MissionTemplate> list = {Entry("A", MissionType::Coin, GoalType::InShop, 10),
                                         Entry("B", MissionType::SinkBetween, GoalType::InOneRun, 9, 1)};
    EXPECT_EQ(MissionListFaults(list).size(), 3u);
}

} // namespace
} // namespace dw
