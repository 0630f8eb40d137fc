/*
 * Drives a mission manager through launches and runs, with its saved data in a temporary folder.
 * Loading fills three slots with missions from the list, and reports of distance, coins, pick-ups,
 * hazards and purchases raise the progress of the missions held there. A completed mission is only
 * flagged until Save commits it, while a shop mission is committed by the purchase that completes
 * it. A commit marks the mission in the completion string, one character per mission, and gives
 * its slot the next open one. Building a second scene on the same folder plays the part of a
 * relaunch.
 */
#include "interface/gui_scene.h"
#include "platform/preferences.h"
#include "progress/mission_list_check.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// Leaves the name empty, since these tests recognise a mission by its description, which is what
// the slot labels and notices show.
MissionTemplate Mission(MissionType type, GoalType goal, std::int32_t valueA, std::string description,
                        std::int32_t valueB = 0) {
    return MakeMission("", type, goal, std::move(description), valueA, valueB);
}

/// Five one-run missions: 0 and 3 distance, 1 and 2 coins, 4 sinking between 300 and 400 m.
std::vector<MissionTemplate> FiveMissions() {
    // The order matters to the expected values below: 0, 1 and 2 fill the slots at a first launch,
    // which leaves 3 and then 4 as the replacements.
    return {Mission(MissionType::Distance, GoalType::InOneRun, 100, "Reach 100 m"),
            Mission(MissionType::Coin, GoalType::InOneRun, 5, "Collect 5 coins"),
            Mission(MissionType::Coin, GoalType::InOneRun, 8, "Collect 8 coins"),
            Mission(MissionType::Distance, GoalType::InOneRun, 300, "Reach 300 m"),
            Mission(MissionType::SinkBetween, GoalType::InOneRun, 300, "Sink between 300 and 400 m", 400)};
}

/// The interface, the run's coin count and the submarine's power-up flag around a mission manager.
/// The run managers sit on an inactive object: only their state is read.
struct MissionScene {
    // The mission list is put in place before the runner's first step. Loading is left to the
    // caller, so that a test can change saved values before the slots are read.
    explicit MissionScene(const std::string& folder, std::vector<MissionTemplate> list = FiveMissions())
        : ui(folder), runObject(ui.scene.CreateObject("Run")), level(runObject.AddComponent<LevelManager>()),
          player(runObject.AddComponent<PlayerManager>()), missionObject(ui.scene.CreateObject("Missions")),
          missions(missionObject.AddComponent<MissionManager>()) {
        runObject.SetActive(false);
        missions.missions = std::move(list);
        ui.runner.Step();
    }

    /// Scene start of a launch: saved progress, then the mission slots.
    void Launch() {
        // LoadStatus works from the saved completion string, slots and progress, so the saved data
        // has to be loaded first.
        SaveManager::CreateAndLoadData();
        missions.LoadStatus();
    }
    std::vector<std::int32_t> Slots() const {
        return {missions.activeMissionIDs[0], missions.activeMissionIDs[1], missions.activeMissionIDs[2]};
    }
    // Reads what has been saved rather than what the manager holds in memory; comparing it with
    // Slots shows whether a change of slot was also written.
    std::vector<std::int32_t> SavedSlots() const {
        return {SaveManager::GetMission1(), SaveManager::GetMission2(), SaveManager::GetMission3()};
    }
    // The labels come in groups of three per slot, and the first of a group is read here: slot 1
    // is found at index 3.
    const std::string& SlotText(std::size_t slot) const { return ui.gui.missionTexts[3 * slot]->text; }
    // The status is read from the last label of the group, so slot 1 is found at index 5. Its text
    // is the progress, a slash and valueA.
    const std::string& SlotStatus(std::size_t slot) const { return ui.gui.missionStatus[3 * slot + 2]->text; }

    // Members are initialised in the order of their declaration. The interface comes first because
    // the objects and components referred to below are created in its scene.
    GuiScene ui;
    SceneObject& runObject;
    LevelManager& level;
    PlayerManager& player;
    SceneObject& missionObject;
    MissionManager& missions;
};

class MissionManagerTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so scenes within one test can share saved
    // data through this folder while separate tests do not.
    TempFolder folder;
};

TEST_F(MissionManagerTest, FirstLaunchOpensEveryMissionAndFillsTheSlotsInOrder) {
    MissionScene s(folder.Path());
    s.Launch();
    // One character per mission, and 0 means open.
    EXPECT_EQ(s.missions.data, "00000");
    EXPECT_EQ(SaveManager::GetMissionData(), "00000");
    EXPECT_EQ(s.Slots(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_FALSE(s.missions.activeMissionComplete[0] || s.missions.activeMissionComplete[1] ||
                 s.missions.activeMissionComplete[2]);
    EXPECT_EQ(s.SlotText(0), "Reach 100 m");
    EXPECT_EQ(s.SlotText(2), "Collect 8 coins");
    EXPECT_EQ(s.SlotStatus(1), "0/5");
}

TEST_F(MissionManagerTest, CompletedMissionIsCommittedAndReplacedBySave) {
    MissionScene s(folder.Path());
    s.Launch();
    // One short of the target of 100, to pin the exact point of completion.
    s.missions.DistanceEvent(99);
    EXPECT_EQ(s.SlotStatus(0), "99/100");
    EXPECT_FALSE(s.missions.activeMissionComplete[0]);
    s.missions.DistanceEvent(100);
    EXPECT_TRUE(s.missions.activeMissionComplete[0]);
    EXPECT_TRUE(s.ui.gui.mNotification1Used);
    EXPECT_EQ(s.ui.NoticeLabel(0).text, "Reach 100 m");
    EXPECT_TRUE(s.missions.IsSequenceRunning("ShowMissionComplete"))
        << "the notice runs on the mission manager";
    s.missions.DistanceEvent(150);
    EXPECT_EQ(s.SlotStatus(0), "100/100") << "a complete slot takes no more events";
    EXPECT_EQ(SaveManager::GetMissionData(), "00000") << "nothing is saved before the commit";

    // Gives the slot some saved progress, so that the 0 expected after the commit shows that it
    // was cleared and not merely never set.
    SaveManager::SetMission1Data(40);
    s.missions.Save();
    EXPECT_TRUE(s.ui.scene.GetLog().Contains(LogLevel::Info, "Mission 1 Completed!"));
    EXPECT_EQ(SaveManager::GetMissionData(), "10000");
    // Mission 0 is completed and the other slots hold 1 and 2, so 3 is the first one left for slot
    // 1.
    EXPECT_EQ(s.Slots(), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(s.SavedSlots(), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(SaveManager::GetMission1Data(), 0);
    EXPECT_FALSE(s.missions.activeMissionComplete[0]);
    EXPECT_EQ(s.SlotText(0), "Reach 300 m");
    EXPECT_EQ(s.SlotStatus(0), "0/300");
}

TEST_F(MissionManagerTest, TwoCompletionsInOneRunTakeTheNextOpenMissionsInSlotOrder) {
    MissionScene s(folder.Path());
    s.Launch();
    s.missions.DistanceEvent(100);
    // The coins go through the level manager, which passes its running count on to the missions.
    // The fifth coin therefore reports 5, which completes mission 1 and leaves mission 2 at 5 of
    // 8.
    for (int coin = 0; coin < 5; ++coin) {
        s.level.CoinGathered();
    }
    EXPECT_TRUE(s.missions.activeMissionComplete[1]);
    EXPECT_FALSE(s.missions.activeMissionComplete[2]);
    EXPECT_EQ(s.SlotStatus(2), "5/8");
    s.missions.Save();
    EXPECT_EQ(SaveManager::GetMissionData(), "11000");
    // Slot 1 is served first and takes 3, slot 2 then takes 4, and slot 3 keeps its unfinished
    // mission.
    EXPECT_EQ(s.Slots(), (std::vector<std::int32_t>{3, 4, 2}));
    EXPECT_TRUE(s.ui.scene.GetLog().Contains(LogLevel::Info, "Mission 2 Completed!"));
}

TEST_F(MissionManagerTest, WithEveryMissionCompletedTheSlotsEmptyAndShowCompleted) {
    std::vector<MissionTemplate> three = {
        Mission(MissionType::Distance, GoalType::InOneRun, 10, "Reach 10 m"),
        Mission(MissionType::Distance, GoalType::InOneRun, 20, "Reach 20 m"),
        Mission(MissionType::Coin, GoalType::InOneRun, 1, "Collect a coin")};
    {
        // The inner scope ends this scene before the next one is built on the same folder, as when
        // the game is closed and started again.
        MissionScene s(folder.Path(), three);
        s.Launch();
        // A single report of 20 completes both distance missions, whose targets are 10 and 20.
        s.missions.DistanceEvent(20);
        s.level.CoinGathered();
        s.missions.Save();
        EXPECT_EQ(SaveManager::GetMissionData(), "111");
        // An empty slot holds -1, both in memory and in the saved data.
        EXPECT_EQ(s.Slots(), (std::vector<std::int32_t>{-1, -1, -1}));
        EXPECT_EQ(s.SavedSlots(), (std::vector<std::int32_t>{-1, -1, -1}));
        for (std::size_t slot = 0; slot < 3; ++slot) {
            // An empty slot counts as complete, and that flag is what keeps later events away from
            // it.
            EXPECT_TRUE(s.missions.activeMissionComplete[slot]);
            EXPECT_EQ(s.SlotText(slot), "Completed");
            EXPECT_EQ(s.SlotStatus(slot), "0/0");
        }
        // Events and a further commit must cope with slots that hold no mission, where -1 would
        // not be a valid index into the list.
        s.missions.DistanceEvent(500);
        s.missions.Save();
        EXPECT_EQ(s.SavedSlots(), (std::vector<std::int32_t>{-1, -1, -1}));
    }
    // A later launch with one mission appended fills the first empty slot with it.
    three.push_back(Mission(MissionType::Distance, GoalType::InOneRun, 40, "Reach 40 m"));
    // The saved string 111 is one character short of the new list. It is padded with a 0 to 1110,
    // and the added mission is the only open one.
    MissionScene s(folder.Path(), three);
    s.Launch();
    EXPECT_EQ(SaveManager::GetMissionData(), "1110");
    EXPECT_EQ(s.Slots(), (std::vector<std::int32_t>{3, -1, -1}));
    EXPECT_EQ(s.SlotText(0), "Reach 40 m");
    EXPECT_EQ(s.SlotText(1), "Completed");
}

TEST_F(MissionManagerTest, SinkBetweenIncludesBothBounds) {
    const std::pair<std::int32_t, bool> cases[] = {
        {299, false}, {300, true}, {350, true}, {400, true}, {401, false}};
    for (const auto& [rest, completes] : cases) {
        // A new folder for each value, because the slot change below is saved and would carry over
        // into the next case.
        TempFolder caseFolder;
        MissionScene s(caseFolder.Path());
        s.Launch();
        // The sinking mission is number 4 and gets no slot at a first launch. Saving it into slot
        // 3 and loading again puts it there without completing others first.
        SaveManager::SetMission3(4);
        s.missions.LoadStatus();
        ASSERT_EQ(s.missions.activeMissionIDs[2], 4);
        s.missions.DistanceEvent(rest);
        EXPECT_FALSE(s.missions.activeMissionComplete[2]) << "distance events do not count";
        s.missions.SinkEvent(rest);
        EXPECT_EQ(s.missions.activeMissionComplete[2], completes) << rest;
        // The status shows the lower bound as its target whatever the outcome, so 401/300 is an
        // incomplete mission. Completion has to be read from the flag.
        EXPECT_EQ(s.SlotStatus(2), std::to_string(rest) + "/300");
    }
}

TEST_F(MissionManagerTest, ChangedMissionListResetsOrPadsTheCompletionString) {
    {
        Log log;
        // Writes the saved values through Preferences directly, so that they are on disk before
        // any scene or manager exists.
        Preferences prefs(log, folder.Path());
        prefs.SetInt("Coin ammount", 10);
        prefs.SetString("Missions", "11000");
        prefs.SetInt("Mission1", 2);
        prefs.SetInt("Mission2", 3);
        prefs.SetInt("Mission3", 4);
        prefs.SetInt("Mission2Data", 9);
        ASSERT_TRUE(prefs.Save());
    }
    std::vector<MissionTemplate> four = FiveMissions();
    // The saved string now has five characters for four missions. With a string that is too long,
    // everything starts afresh: all missions open, slots refilled from 0 and slot progress
    // cleared.
    four.pop_back();
    {
        MissionScene shortened(folder.Path(), four);
        shortened.Launch();
        EXPECT_EQ(SaveManager::GetMissionData(), "0000");
        EXPECT_EQ(shortened.Slots(), (std::vector<std::int32_t>{0, 1, 2}));
        EXPECT_EQ(shortened.SavedSlots(), (std::vector<std::int32_t>{0, 1, 2}));
        EXPECT_EQ(SaveManager::GetMission2Data(), 0);
        // Leaves a string that is too short for the next scene. The two marks in it are kept and
        // two open missions are added, which turns 01 into 0100.
        SaveManager::SetMissionData("01");
    }
    MissionScene padded(folder.Path(), four);
    padded.Launch();
    EXPECT_EQ(SaveManager::GetMissionData(), "0100");
    EXPECT_EQ(padded.missions.data, "0100");
}

TEST_F(MissionManagerTest, MultiRunDistanceBuildsOnSavedProgress) {
    std::vector<MissionTemplate> list = FiveMissions();
    list[0] = Mission(MissionType::Distance, GoalType::InMultipleRun, 1000, "Travel 1000 m in all");
    {
        MissionScene s(folder.Path(), list);
        s.Launch();
        // Set after the slots were loaded, so this scene does not use it; the next scene reads it
        // as the progress to start from.
        SaveManager::SetMission1Data(300);
    }
    MissionScene s(folder.Path(), list);
    s.Launch();
    // Progress saved by earlier runs becomes the starting value, and the distance of the current
    // run is added to it: 300 and 200 give 500.
    EXPECT_EQ(s.missions.missions[0].startingValue, 300);
    EXPECT_EQ(s.SlotStatus(0), "300/1000");
    s.missions.DistanceEvent(200);
    EXPECT_EQ(s.SlotStatus(0), "500/1000");
    s.missions.Save();
    EXPECT_EQ(SaveManager::GetMission1Data(), 500);
    EXPECT_EQ(SaveManager::GetMission2Data(), 0) << "one-run missions keep no saved progress";

    // The next run builds on the committed 500, so a shorter run never lowers the saved progress.
    s.missions.DistanceEvent(100);
    EXPECT_EQ(s.SlotStatus(0), "600/1000");
    s.missions.Save();
    EXPECT_EQ(SaveManager::GetMission1Data(), 600);
    // The reported distance is the run's total so far and not a step. On top of the committed 600,
    // a report of 399 gives 999, and the next one of 400 gives exactly 1000 instead of adding up
    // to 1399.
    s.missions.DistanceEvent(399);
    EXPECT_FALSE(s.missions.activeMissionComplete[0]);
    s.missions.DistanceEvent(400);
    EXPECT_TRUE(s.missions.activeMissionComplete[0]);
}

TEST_F(MissionManagerTest, MultiRunCoinsBuildOnSavedProgress) {
    std::vector<MissionTemplate> list = FiveMissions();
    list[1] = Mission(MissionType::Coin, GoalType::InMultipleRun, 10, "Collect 10 coins in all");
    MissionScene s(folder.Path(), list);
    SaveManager::CreateAndLoadData();
    // Has to stand between the two loads: it needs the saved data in place, and LoadStatus then
    // takes the 7 as the start of the mission in slot 2.
    SaveManager::SetMission2Data(7);
    s.missions.LoadStatus();
    s.missions.CoinEvent(2);
    EXPECT_EQ(s.SlotStatus(1), "9/10");
    EXPECT_FALSE(s.missions.activeMissionComplete[1]);
    // The count is the run's total, so this makes 7 and 3, the target of 10, and not 12.
    s.missions.CoinEvent(3);
    EXPECT_TRUE(s.missions.activeMissionComplete[1]);
    EXPECT_FALSE(s.missions.activeMissionComplete[2]) << "a one-run goal of 8 is not met by 3 coins";
}

TEST_F(MissionManagerTest, DistanceWithoutCoinsOrPowerUpsIsSpoiledByThem) {
    std::vector<MissionTemplate> list = FiveMissions();
    list[0] = Mission(MissionType::DistanceWithNoCoins, GoalType::InOneRun, 100, "100 m without coins");
    list[1] =
        Mission(MissionType::DistanceWithNoPowerUps, GoalType::InOneRun, 100, "100 m without power-ups");
    // This type counts within one run only. Paired with a multi-run goal, it shows no progress at
    // all, hence the 0/100 below.
    list[2] = Mission(MissionType::DistanceWithNoPowerUps, GoalType::InMultipleRun, 100, "never counts");
    {
        // Separate folder, so that neither half of the test finds saved data from the other.
        TempFolder clean;
        MissionScene s(clean.Path(), list);
        s.Launch();
        s.missions.DistanceEvent(100);
        EXPECT_TRUE(s.missions.activeMissionComplete[0]);
        EXPECT_TRUE(s.missions.activeMissionComplete[1]);
        EXPECT_FALSE(s.missions.activeMissionComplete[2]);
        EXPECT_EQ(s.SlotStatus(2), "0/100");
    }
    MissionScene s(folder.Path(), list);
    s.Launch();
    s.level.CoinGathered();
    // The flag is set by hand, since the mission reads the player's state and not the power-up
    // reports it has received.
    s.player.powerUpUsed = true;
    // Well past the target of 100, so that only the coin and the power-up can be holding the
    // missions back.
    s.missions.DistanceEvent(120);
    EXPECT_FALSE(s.missions.activeMissionComplete[0]);
    EXPECT_FALSE(s.missions.activeMissionComplete[1]);
    EXPECT_EQ(s.SlotStatus(0), "120/100") << "the progress shown keeps rising";
    EXPECT_EQ(s.SlotStatus(1), "120/100");
}

TEST_F(MissionManagerTest, CompletionNotCommittedBeforeTheProcessEndsIsOfferedAgain) {
    {
        MissionScene s(folder.Path());
        s.Launch();
        s.missions.DistanceEvent(100);
        // The scene ends here with the mission flagged but without a Save. The flag lives in
        // memory only, so the next launch finds mission 0 open and still in its slot.
        ASSERT_TRUE(s.missions.activeMissionComplete[0]);
    }
    MissionScene s(folder.Path());
    s.Launch();
    EXPECT_EQ(SaveManager::GetMissionData(), "00000");
    EXPECT_EQ(s.Slots(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_FALSE(s.missions.activeMissionComplete[0]);
}

TEST_F(MissionManagerTest, SavedSlotOutsideTheListGetsANewMission) {
    {
        MissionScene s(folder.Path());
        s.Launch();
        // The list ends at index 4, so 9 lies beyond it, and -7 is negative without being the -1
        // of an empty slot. Both are refused with a warning that counts slots from 1.
        SaveManager::SetMission1(9);
        SaveManager::SetMission3(-7);
    }
    MissionScene s(folder.Path());
    s.Launch();
    EXPECT_TRUE(s.ui.scene.GetLog().Contains(LogLevel::Warning, "Mission slot 1 holds mission 9"));
    EXPECT_TRUE(s.ui.scene.GetLog().Contains(LogLevel::Warning, "Mission slot 3 holds mission -7"));
    // A refused slot gets the lowest open mission that no other slot holds: slot 1 takes 0, and
    // slot 3 takes 2 because 0 and 1 are in use.
    EXPECT_EQ(s.Slots(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(s.SavedSlots(), (std::vector<std::int32_t>{0, 1, 2}));

    // A list shorter than the three first-launch slots leaves the extra slot empty.
    TempFolder other;
    std::vector<MissionTemplate> two = FiveMissions();
    two.resize(2);
    MissionScene small(other.Path(), two);
    small.Launch();
    EXPECT_EQ(small.Slots(), (std::vector<std::int32_t>{0, 1, -1}));
    EXPECT_EQ(small.SlotText(2), "Completed");
    small.missions.DistanceEvent(100);
    small.missions.Save();
    // The only mission still open is held by slot 2, so slot 1 becomes empty rather than showing
    // the same mission twice.
    EXPECT_EQ(small.Slots(), (std::vector<std::int32_t>{-1, 1, -1}));
}

TEST_F(MissionManagerTest, SavedSlotHoldingATakenOrCompletedMissionGetsTheNextOpenOne) {
    struct Case {
        std::string completion;
        std::vector<std::int32_t> saved;
        std::string warning;
        std::vector<std::int32_t> slots;
    };
    // In each row the slots that stay valid are kept, and a refused slot takes the lowest open
    // mission held by none. With 3, 0, 3 saved, the earlier slot keeps mission 3 and slot 3 gets
    // 1. With 10000, slot 1 skips 1 and 2, which later slots hold, and gets 3. With 01100, slots 2
    // and 3 take 3 and 4 in turn.
    const Case cases[] = {
        {"00000", {1, 1, 2}, "Mission slot 2 holds mission 1, which slot 1 holds too", {1, 0, 2}},
        {"00000", {3, 0, 3}, "Mission slot 3 holds mission 3, which slot 1 holds too", {3, 0, 1}},
        {"10000", {0, 1, 2}, "Mission slot 1 holds mission 0, which is already completed", {3, 1, 2}},
        {"01100", {0, 1, 2}, "Mission slot 2 holds mission 1, which is already completed", {0, 3, 4}},
        // Only "0" is open: a character the game never writes is never offered.
        {"0x000", {0, 1, 2}, "Mission slot 2 holds mission 1, which is not open", {0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        TempFolder caseFolder;
        {
            Log log;
            Preferences prefs(log, caseFolder.Path());
            prefs.SetInt("Coin ammount", 10);
            prefs.SetString("Missions", c.completion);
            prefs.SetInt("Mission1", c.saved[0]);
            prefs.SetInt("Mission2", c.saved[1]);
            prefs.SetInt("Mission3", c.saved[2]);
            // Any value other than 0 would do: it has to differ from the cleared progress that is
            // checked at the end.
            prefs.SetInt("Mission1Data", 7);
            prefs.SetInt("Mission2Data", 7);
            prefs.SetInt("Mission3Data", 7);
            ASSERT_TRUE(prefs.Save());
        }
        MissionScene s(caseFolder.Path());
        s.Launch();
        EXPECT_TRUE(s.ui.scene.GetLog().Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(s.Slots(), c.slots);
        EXPECT_EQ(s.SavedSlots(), c.slots);
        for (std::size_t slot = 0; slot < 3; ++slot) {
            // Slots that keep their mission are left out, because only a change of mission
            // requires the progress to be cleared.
            if (c.slots[slot] != c.saved[slot]) {
                EXPECT_EQ(s.ui.scene.Prefs().GetInt("Mission" + std::to_string(slot + 1) + "Data"), 0)
                    << "the refused mission's progress is not the new one's";
            }
        }
    }
}

// Selects which of the manager's three named reports a test case sends.
enum class Report { PowerUp, Obstacle, Shop };

void Send(MissionManager& missions, Report report, const char* name) {
    if (report == Report::PowerUp) {
        missions.PowerUpEvent(name);
    } else if (report == Report::Obstacle) {
        missions.ObstacleEvent(name);
    } else {
        missions.ShopEvent(name);
    }
}

TEST_F(MissionManagerTest, CounterMissionsCountOnlyTheirReportsAndGoals) {
    struct Case {
        MissionType type;
        GoalType goal;
        std::vector<std::pair<Report, const char*>> reports;
        std::int32_t counted;
    };
    // The type decides which names count and the goal decides which reports do. A shop goal takes
    // purchases and ignores pick-ups, so the sonic wave row counts 1 of its 3 reports, while a
    // one-run or multi-run goal ignores purchases. Hazards bought in the shop and the goal Other
    // count nothing.
    const Case cases[] = {
        {MissionType::PowerUps,
         GoalType::InOneRun,
         {{Report::PowerUp, "Shield"}, {Report::PowerUp, "Revive"}, {Report::Shop, "Shield"}},
         2},
        {MissionType::Shield,
         GoalType::InOneRun,
         {{Report::PowerUp, "Extra Speed"}, {Report::Shop, "Shield"}, {Report::PowerUp, "Shield"}},
         1},
        {MissionType::ExtraSpeed,
         GoalType::InMultipleRun,
         {{Report::PowerUp, "Extra Speed"},
          {Report::PowerUp, "Extra Speed"},
          {Report::PowerUp, "Sonic Wave"}},
         2},
        {MissionType::SonicWave,
         GoalType::InShop,
         {{Report::PowerUp, "Sonic Wave"}, {Report::Shop, "Sonic Wave"}, {Report::Shop, "Revive"}},
         1},
        {MissionType::Revive, GoalType::Other, {{Report::PowerUp, "Revive"}, {Report::Shop, "Revive"}}, 0},
        {MissionType::Obstacles,
         GoalType::InOneRun,
         {{Report::Obstacle, "Mine"}, {Report::Obstacle, "Laser"}, {Report::PowerUp, "Shield"}},
         2},
        {MissionType::Mine,
         GoalType::InMultipleRun,
         {{Report::Obstacle, "Mine"}, {Report::Obstacle, "Torpedo"}},
         1},
        {MissionType::Torpedo,
         GoalType::InOneRun,
         {{Report::Obstacle, "Torpedo"}, {Report::Obstacle, "Laser"}},
         1},
        {MissionType::Laser,
         GoalType::InOneRun,
         {{Report::Obstacle, "Laser"}, {Report::Obstacle, "Mine"}, {Report::Obstacle, "Laser"}},
         2},
        {MissionType::Laser, GoalType::InShop, {{Report::Obstacle, "Laser"}}, 0},
        {MissionType::Distance,
         GoalType::InOneRun,
         {{Report::Obstacle, "Mine"}, {Report::PowerUp, "Shield"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << " goal " << static_cast<int>(c.goal));
        TempFolder caseFolder;
        std::vector<MissionTemplate> list = FiveMissions();
        // No row sends more than three reports, so a target of 100 keeps the mission in its slot
        // and leaves the raw count readable.
        list[0] = Mission(c.type, c.goal, 100, "counter");
        MissionScene s(caseFolder.Path(), list);
        s.Launch();
        for (const auto& [report, name] : c.reports) {
            Send(s.missions, report, name);
        }
        EXPECT_EQ(s.missions.missions[0].storedValue, c.counted);
        EXPECT_EQ(s.SlotStatus(0), std::to_string(c.counted) + "/100");
        EXPECT_EQ(s.missions.missions[1].storedValue, 0) << "the coin missions count no reports";
    }
}

/// The name each mission type counts (any name does for PowerUps and Obstacles).
const char* CountedName(MissionType type) {
    switch (type) {
    case MissionType::ExtraSpeed:
        return "Extra Speed";
    case MissionType::Shield:
        return "Shield";
    case MissionType::SonicWave:
        return "Sonic Wave";
    // A mission of type PowerUps accepts any pick-up, so it can share this name.
    case MissionType::Revive:
    case MissionType::PowerUps:
        return "Revive";
    case MissionType::Mine:
        return "Mine";
    case MissionType::Torpedo:
        return "Torpedo";
    // Covers Laser itself, Obstacles, which takes any hazard, and the distance, sinking and coin
    // types, which count no named reports.
    default:
        return "Laser";
    }
}

TEST_F(MissionManagerTest, EveryTypeAndGoalCompletesOnItsReportsAndNotBefore) {
    using T = MissionType;
    using G = GoalType;
    // Every pair that can complete; every other pair never does, whatever is reported.
    const std::vector<std::pair<T, G>> completing = {
        {T::Distance, G::InOneRun},
        {T::Distance, G::InMultipleRun},
        {T::DistanceWithNoCoins, G::InOneRun},
        {T::DistanceWithNoPowerUps, G::InOneRun},
        {T::SinkBetween, G::InOneRun},
        {T::Coin, G::InOneRun},
        {T::Coin, G::InMultipleRun},
        {T::PowerUps, G::InOneRun},
        {T::PowerUps, G::InMultipleRun},
        {T::PowerUps, G::InShop},
        {T::ExtraSpeed, G::InOneRun},
        {T::ExtraSpeed, G::InMultipleRun},
        {T::ExtraSpeed, G::InShop},
        {T::Shield, G::InOneRun},
        {T::Shield, G::InMultipleRun},
        {T::Shield, G::InShop},
        {T::SonicWave, G::InOneRun},
        {T::SonicWave, G::InMultipleRun},
        {T::SonicWave, G::InShop},
        {T::Revive, G::InOneRun},
        {T::Revive, G::InMultipleRun},
        {T::Revive, G::InShop},
        {T::Obstacles, G::InOneRun},
        {T::Obstacles, G::InMultipleRun},
        {T::Mine, G::InOneRun},
        {T::Mine, G::InMultipleRun},
        {T::Torpedo, G::InOneRun},
        {T::Torpedo, G::InMultipleRun},
        {T::Laser, G::InOneRun},
        {T::Laser, G::InMultipleRun},
    };
    // Both loops run over the numeric values and rely on Laser and Other being the last
    // enumerators. A new one placed after them would not be tested until these bounds are moved.
    for (int type = 0; type <= static_cast<int>(T::Laser); ++type) {
        for (int goal = 0; goal <= static_cast<int>(G::Other); ++goal) {
            const auto pair = std::make_pair(static_cast<T>(type), static_cast<G>(goal));
            const bool completes = std::find(completing.begin(), completing.end(), pair) != completing.end();
            SCOPED_TRACE(testing::Message() << "type " << type << " goal " << goal);
            // The list check and the manager each decide which pairs work. Testing both against
            // one table keeps a list from being accepted with a mission that cannot be finished.
            EXPECT_EQ(CanComplete(pair.first, pair.second), completes) << "the list check agrees";
            TempFolder caseFolder;
            std::vector<MissionTemplate> list = FiveMissions();
            list[0] = Mission(pair.first, pair.second, 3, "the mission", 5);
            MissionScene s(caseFolder.Path(), list);
            s.Launch();
            // There are two ways to be done. A shop mission is committed at once and leaves its
            // slot, so only the completion string shows it, while others stay flagged in slot 1
            // until a Save. Checking that the slot still holds mission 0 keeps the flag of a
            // replacement from being mistaken for it.
            const auto done = [&s] {
                return s.missions.data[0] == '1' ||
                       (s.Slots()[0] == 0 && s.missions.activeMissionComplete[0]);
            };
            // Every report there is, each step reaching 1, 2, then 3: the target of counters, distances and
            // coins, and the lower bound of the range 3 to 5 of a SinkBetween.
            for (std::int32_t step = 1; step <= 3; ++step) {
                // Also catches double counting. A counter that took both the pick-up and the
                // purchase of a step would stand at 4 after two steps and be complete too early.
                EXPECT_FALSE(done()) << "complete before step " << step;
                s.missions.DistanceEvent(step);
                s.missions.SinkEvent(step);
                // Called on the manager itself, so the level's own coin count stays at 0 and the
                // distance mission without coins is not spoiled.
                s.missions.CoinEvent(step);
                s.missions.PowerUpEvent(CountedName(pair.first));
                s.missions.ObstacleEvent(CountedName(pair.first));
                s.missions.ShopEvent(CountedName(pair.first));
            }
            EXPECT_EQ(done(), completes);
        }
    }
}

TEST_F(MissionManagerTest, TheTraceFollowsAMissionFromItsProgressToItsReplacement) {
    MissionScene s(folder.Path());
    s.Launch();
    // Leaves the events of the launch behind, so that the expected list can begin with the first
    // distance report.
    s.ui.runner.Step();
    const auto events = [&s] {
        std::vector<std::string> seen;
        for (const GameEvent& event : s.ui.scene.Events().Frame()) {
            // Drops the interface, preference and save events, which would tie this test to
            // details outside the missions.
            if (event.tag != "interface" && event.tag != "prefs" && event.ev != "save") {
                seen.push_back(std::string(event.ev) + " " + std::string(event.tag) + " " +
                               std::string(event.name) + " " + std::to_string(static_cast<int>(event.value)));
            }
        }
        return seen;
    };
    s.missions.DistanceEvent(40);
    // Repeats the same distance on purpose: the progress stays at 40, so no second event may
    // appear.
    s.missions.DistanceEvent(40);
    s.missions.CoinEvent(1);
    s.missions.DistanceEvent(100);
    s.missions.Save();
    // Each text is event, tag, name and value. The coin report has no name, hence its two spaces
    // in a row, and the value 3 of slotReplaced is the index of the new mission.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "missionProgress slot1 Reach 100 m 40",
                            "missionEvent coin  1",
                            "missionProgress slot2 Collect 5 coins 1",
                            "missionProgress slot3 Collect 8 coins 1",
                            "missionProgress slot1 Reach 100 m 100",
                            "missionComplete slot1 Reach 100 m 0",
                            "slotReplaced slot1 Reach 300 m 3",
                            "missionsSaved progress 10000 0",
                            "missionProgress slot1 Reach 300 m 0",
                            "missionProgress slot2 Collect 5 coins 0",
                            "missionProgress slot3 Collect 8 coins 0",
                        }))
        << "progress only when it changes; the commit names the new mission and the completion string, and "
           "one-run progress starts again from 0";
}

TEST_F(MissionManagerTest, CounterCompletesOnReachingOrPassingItsTarget) {
    std::vector<MissionTemplate> list = FiveMissions();
    list[0] = Mission(MissionType::Mine, GoalType::InOneRun, 2, "Touch 2 mines");
    list[1] = Mission(MissionType::Obstacles, GoalType::InMultipleRun, 3, "Touch 3 hazards");
    MissionScene s(folder.Path(), list);
    SaveManager::CreateAndLoadData();
    // Progress saved while the target was higher (a later list lowered it) stands above the target.
    SaveManager::SetMission2Data(5);
    s.missions.LoadStatus();
    // A single mine counts for both missions: the first goes to 1 of 2, and the second, which
    // takes any hazard, goes to 6.
    s.missions.ObstacleEvent("Mine");
    EXPECT_FALSE(s.missions.activeMissionComplete[0]);
    EXPECT_TRUE(s.missions.activeMissionComplete[1]) << "a counter past its target completes";
    EXPECT_EQ(s.SlotStatus(1), "6/3");
    s.missions.ObstacleEvent("Mine");
    EXPECT_TRUE(s.missions.activeMissionComplete[0]);
    // Notices are filled in order of completion and not of slot, so the mission in slot 2 comes
    // first.
    EXPECT_EQ(s.ui.NoticeLabel(0).text, "Touch 3 hazards");
    EXPECT_EQ(s.ui.NoticeLabel(1).text, "Touch 2 mines");
    s.missions.ObstacleEvent("Mine");
    EXPECT_EQ(s.missions.missions[0].storedValue, 2) << "a complete slot takes no more reports";
}

TEST_F(MissionManagerTest, ShopMissionIsCommittedAtTheCompletingPurchase) {
    std::vector<MissionTemplate> list = FiveMissions();
    list[0] = Mission(MissionType::PowerUps, GoalType::InShop, 3, "Buy 3 power-ups");
    MissionScene s(folder.Path(), list);
    s.Launch();
    s.missions.ShopEvent("Shield");
    s.missions.ShopEvent("Revive");
    // Two of three purchases leave the mission open. The third commits it without a call to Save,
    // because no run ends in the shop to do so.
    EXPECT_EQ(SaveManager::GetMissionData(), "00000");
    s.missions.ShopEvent("Extra Speed");
    EXPECT_TRUE(s.ui.gui.mNotification1Used);
    EXPECT_EQ(s.ui.NoticeLabel(0).text, "Buy 3 power-ups");
    EXPECT_EQ(SaveManager::GetMissionData(), "10000");
    EXPECT_EQ(s.SavedSlots(), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(s.SlotText(0), "Reach 300 m");
}

TEST_F(MissionManagerTest, ShopProgressIsSavedWithEachPurchase) {
    std::vector<MissionTemplate> list = FiveMissions();
    list[1] = Mission(MissionType::Shield, GoalType::InShop, 3, "Buy 3 shields");
    {
        MissionScene s(folder.Path(), list);
        s.Launch();
        s.missions.ShopEvent("Shield");
        s.missions.ShopEvent("Shield");
        // Read straight after the purchases, with no Save in between, so each purchase must have
        // stored its own progress.
        EXPECT_EQ(SaveManager::GetMission2Data(), 2);
        // The game is closed in the shop: no run ends, nothing else commits.
    }
    MissionScene s(folder.Path(), list);
    s.Launch();
    EXPECT_EQ(s.SlotStatus(1), "2/3");
    s.missions.ShopEvent("Shield");
    EXPECT_EQ(SaveManager::GetMissionData(), "01000");
    // The commit clears the slot's progress, or the replacement would start with purchases made
    // for the old mission.
    EXPECT_EQ(SaveManager::GetMission2Data(), 0);
}

TEST_F(MissionManagerTest, OneRunCountersRestartAtEachCommitAndMultiRunCountersGoOn) {
    std::vector<MissionTemplate> list = FiveMissions();
    list[0] = Mission(MissionType::Torpedo, GoalType::InOneRun, 3, "Meet 3 torpedoes in a run");
    list[1] = Mission(MissionType::Shield, GoalType::InMultipleRun, 3, "Pick up 3 shields");
    {
        MissionScene s(folder.Path(), list);
        s.Launch();
        // Two reports each against targets of 3, so neither mission is complete when the run is
        // committed.
        for (int k = 0; k < 2; ++k) {
            s.missions.ObstacleEvent("Torpedo");
            s.missions.PowerUpEvent("Shield");
        }
        s.missions.Save();
        EXPECT_EQ(s.SlotStatus(0), "0/3");
        EXPECT_EQ(SaveManager::GetMission1Data(), 0);
        EXPECT_EQ(SaveManager::GetMission2Data(), 2);
        // If the count of 2 had survived the commit, this report would complete the mission; it
        // stands at 1/3 instead.
        s.missions.ObstacleEvent("Torpedo");
        EXPECT_EQ(s.SlotStatus(0), "1/3");
    }
    // The multi-run counter goes on from its saved progress after a relaunch.
    MissionScene s(folder.Path(), list);
    s.Launch();
    EXPECT_EQ(s.SlotStatus(1), "2/3");
    s.missions.PowerUpEvent("Shield");
    EXPECT_TRUE(s.missions.activeMissionComplete[1]);
}

TEST_F(MissionManagerTest, ProgressHoldsAtTheIntLimitInsteadOfOverflowing) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    std::vector<MissionTemplate> list = FiveMissions();
    list[0] = Mission(MissionType::Distance, GoalType::InMultipleRun, kMax, "Travel ever so far");
    list[1] = Mission(MissionType::Obstacles, GoalType::InMultipleRun, 5, "Touch 5 hazards");
    MissionScene s(folder.Path(), list);
    SaveManager::CreateAndLoadData();
    // Only 10 below the limit, so adding the run's 100 would overflow a 32-bit integer. The sum
    // stops at the limit, which is also the target, and the mission completes.
    SaveManager::SetMission1Data(kMax - 10);
    s.missions.LoadStatus();
    // Set after LoadStatus, which would otherwise replace it with the saved progress. One more
    // hazard must then leave the counter where it is.
    s.missions.missions[1].storedValue = kMax;
    s.missions.DistanceEvent(100);
    s.missions.ObstacleEvent("Mine");
    EXPECT_EQ(s.missions.missions[0].storedValue, kMax);
    EXPECT_TRUE(s.missions.activeMissionComplete[0]);
    EXPECT_EQ(s.missions.missions[1].storedValue, kMax);
    MissionTemplate mission;
    // The same rule on a mission outside any manager: the plain sum would be 4 past the limit.
    mission.SetStoredValue(kMax - 1);
    mission.ModifyStoredValue(true, 5);
    EXPECT_EQ(mission.StoredValue(), kMax);
}

TEST_F(MissionManagerTest, SecondManagerLogsItsWarning) {
    MissionScene s(folder.Path());
    s.ui.scene.CreateObject("Missions2").AddComponent<MissionManager>();
    // The second manager has been added but its warning is only looked for after this step.
    s.ui.runner.Step();
    // The first manager stays the shared instance. The message is logged at Info level although
    // its text begins with Warning, so a search at Warning level would not find it.
    EXPECT_EQ(MissionManager::Instance(), &s.missions);
    EXPECT_TRUE(s.ui.scene.GetLog().Contains(
        LogLevel::Info, "Warning: There are more than one Mission Manager at the level"));
}

} // namespace
} // namespace dw
