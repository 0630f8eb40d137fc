/*
 * Checks GUIManager's displays and its timed sequences: menu slides, mission notices and the start
 * offer. Plain calls are checked straight away. Sequences are started on the manager and then
 * stepped with RunSeconds, so their timing is measured in game time by comparing positions and
 * flags on both sides of a deadline. Sequences run up to their first wait inside the starting
 * call, which is why some results can be read before a frame has passed.
 */
#include "interface/gui_manager.h"
#include "interface/gui_scene.h"
#include "progress/save_manager.h"

#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

class GUIManagerTest : public ::testing::Test {
  protected:
    // No frame has run at this point, so the saved progress is loaded by hand. The scene already
    // exists, because members are built before SetUp is called.
    void SetUp() override { SaveManager::CreateAndLoadData(); }

    // Declared ahead of the scene, which takes its path while being built and is destroyed before
    // it.
    TempFolder folder;
    GuiScene s{folder.Path()};
    GUIManager& gui = s.gui;
};

TEST_F(GUIManagerTest, DisplayStatPadsWithLeadingZerosAndNeverCuts) {
    struct Case {
        std::int32_t data;
        std::int32_t digits;
        const char* shown;
    };
    // Zeros go in front of the whole text, sign included: -5 with 4 digits has two characters and
    // gets two zeros, giving "00-5". A width smaller than the number, such as 5 for 123456, adds
    // nothing and cuts nothing.
    const Case cases[] = {{7, 4, "0007"},  {42, 4, "0042"},   {137, 5, "00137"}, {123456, 5, "123456"},
                          {-5, 4, "00-5"}, {1234, 4, "1234"}, {0, 0, "0"}};
    TextLabel& label = *gui.guiTexts[0];
    for (const Case& c : cases) {
        gui.DisplayStat(&label, c.data, c.digits);
        EXPECT_EQ(label.text, c.shown) << c.data << " with " << c.digits;
    }
}

TEST_F(GUIManagerTest, BestDistanceShowsTheStoredValueInMetres) {
    SaveManager::SetBestDistance(250);
    gui.UpdateBestDistance();
    EXPECT_EQ(gui.bestDist->text, "250M");
}

TEST_F(GUIManagerTest, MainGuiAndMainMenuToggle) {
    gui.ActivateMainGUI();
    EXPECT_TRUE(gui.showMainGUI);
    EXPECT_TRUE(gui.mainGUIElements[0]->ActiveSelf());
    gui.DeactivateMainGUI();
    EXPECT_FALSE(gui.showMainGUI);
    EXPECT_FALSE(gui.mainGUIElements[0]->ActiveSelf());

    gui.DeactivateMainMenu();
    EXPECT_FALSE(gui.mainMenuElements[1]->ActiveSelf());
    gui.ActivateMainMenu();
    EXPECT_TRUE(gui.mainMenuElements[1]->ActiveSelf());
    // The scene sets this arrow up as "arrow_open", so the check shows that opening the menu
    // resets the arrow.
    EXPECT_EQ(gui.mainMenuElements[4]->GetComponent<Renderer>()->texture, "arrow_closed");
}

TEST_F(GUIManagerTest, ReviveMarkers) {
    gui.RevivePicked();
    // The second marker is turned on directly, so that the calls below can be seen to act on one
    // marker at a time.
    gui.mainGUIElements[2]->SetActive(true);
    EXPECT_TRUE(gui.mainGUIElements[1]->ActiveSelf());
    // Revive 0 belongs to element 1 and revive 1 to element 2. Numbers outside that range must
    // leave both markers alone.
    for (const std::int32_t ignored : {-1, 2}) {
        gui.DisableReviveGUI(ignored);
        EXPECT_TRUE(gui.mainGUIElements[1]->ActiveSelf());
        EXPECT_TRUE(gui.mainGUIElements[2]->ActiveSelf());
    }
    gui.DisableReviveGUI(0);
    EXPECT_FALSE(gui.mainGUIElements[1]->ActiveSelf());
    EXPECT_TRUE(gui.mainGUIElements[2]->ActiveSelf());
    gui.DisableReviveGUI(1);
    EXPECT_FALSE(gui.mainGUIElements[2]->ActiveSelf());
    gui.ActivateRevive();
    EXPECT_TRUE(gui.reviveActivated);
}

TEST_F(GUIManagerTest, MissionTextsChooseTheirFontByLength) {
    struct Case {
        std::string text;
        float fontSize;
    };
    // Up to 25 units use size 20, 26 to 30 use 18, and 31 uses 14. The last text tells units from
    // bytes: it has 25 units but 26 bytes, and a byte count would shrink it to 18.
    const Case cases[] = {{std::string(25, 'a'), 20.0f},
                          {std::string(26, 'a'), 18.0f},
                          {std::string(30, 'a'), 18.0f},
                          {std::string(31, 'a'), 14.0f},
                          // Lengths count 16-bit text units: each "é" is one, though two bytes.
                          {std::string(12, 'a') + std::string(13, 'a') + "\xC3\xA9", 18.0f},
                          {std::string(24, 'a') + "\xC3\xA9", 20.0f}};
    for (const Case& c : cases) {
        gui.UpdateMissionTexts("short", c.text, "also short");
        // Each mission text is repeated on three labels, and the second mission owns labels 3 to
        // 5. Labels 0 and 8 belong to its neighbours, which choose their size by their own text.
        for (std::size_t k = 3; k < 6; ++k) {
            EXPECT_EQ(gui.missionTexts[k]->fontSize, c.fontSize) << c.text;
            EXPECT_EQ(gui.missionTexts[k]->text, c.text);
        }
        EXPECT_EQ(gui.missionTexts[0]->text, "short");
        EXPECT_EQ(gui.missionTexts[8]->text, "also short");
        EXPECT_EQ(gui.missionTexts[8]->fontSize, 20.0f);
    }
}

TEST_F(GUIManagerTest, MissionStatusShowsProgressOverGoal) {
    // Mission numbers start at 0, so 1 addresses labels 3 to 5.
    gui.UpdateMissionStatus(1, 3, 10);
    for (std::size_t k = 3; k < 6; ++k) {
        EXPECT_EQ(gui.missionStatus[k]->text, "3/10");
    }
    EXPECT_EQ(gui.missionStatus[0]->text, "");
    // 3 and -1 lie just outside the three missions. Neither may write to a label, so "1/1" must
    // appear nowhere.
    gui.UpdateMissionStatus(3, 1, 1);
    gui.UpdateMissionStatus(-1, 1, 1);
    for (const TextLabel* label : gui.missionStatus) {
        EXPECT_NE(label->text, "1/1");
    }
}

TEST_F(GUIManagerTest, MoveMenuSlidesBlocksPressesAndHidesOneFrameAfterArriving) {
    SceneObject& panel = *gui.mainMenuElements[2];
    // The x and y differ from the target and z is 3, which shows that the slide moves x and y and
    // keeps the depth.
    panel.SetLocalPosition(Vec3{5.0f, -94.0f, 3.0f}, Motion::Teleport);
    gui.StartSequence(gui.MoveMenu(&panel, 0.0f, -21.85f, 0.1f, true));
    // Presses are blocked inside the StartSequence call, before the first frame, so no press can
    // slip in ahead of the slide.
    EXPECT_FALSE(gui.canClick);
    s.RunSeconds(0.1);
    EXPECT_EQ(panel.LocalPosition(), (Vec3{0.0f, -21.85f, 3.0f}));
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FALSE(gui.canClick);
    // The panel stays visible and presses stay blocked for the frame in which it arrives. Hiding
    // and unblocking come together one frame later.
    s.runner.Step();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(gui.canClick);
}

TEST_F(GUIManagerTest, MissionNoticesFillTheFreeSlotsAndDropAFourth) {
    // Notices have their own sizes: 25 characters give 24 and 31 give 19.
    gui.StartSequence(gui.ShowMissionComplete(std::string(25, 'a')));
    gui.StartSequence(gui.ShowMissionComplete(std::string(31, 'b')));
    gui.StartSequence(gui.ShowMissionComplete("third"));
    // All three slots are taken within the calls above, so this one finds none and is dropped; it
    // does not wait for a slot.
    gui.StartSequence(gui.ShowMissionComplete("dropped"));
    EXPECT_TRUE(gui.mNotification1Used && gui.mNotification2Used && gui.mNotification3Used);
    EXPECT_EQ(s.NoticeLabel(0).fontSize, 24.0f);
    EXPECT_EQ(s.NoticeLabel(1).fontSize, 19.0f);
    EXPECT_EQ(s.NoticeLabel(2).text, "third");

    s.RunSeconds(1.0);
    // Each slot has its own height, 6 units below the one before: 32, 26 and 20.
    EXPECT_EQ(gui.missionNotification[0]->LocalPosition(), (Vec3{0.0f, 32.0f, 2.0f}));
    EXPECT_EQ(gui.missionNotification[1]->LocalPosition(), (Vec3{0.0f, 26.0f, 2.0f}));
    EXPECT_EQ(gui.missionNotification[2]->LocalPosition(), (Vec3{0.0f, 20.0f, 2.0f}));

    // A hold of 2 s from the start, then 0.5 s after the slide out: the slots are free and back at rest.
    s.RunSeconds(1.4);
    EXPECT_TRUE(gui.mNotification1Used);
    s.RunSeconds(0.2);
    EXPECT_FALSE(gui.mNotification1Used || gui.mNotification2Used || gui.mNotification3Used);
    EXPECT_EQ(gui.missionNotification[0]->LocalPosition().y, 38.5f);

    // Slot 0 is free while slot 1 is marked as used, and the new notice must take the free one.
    gui.mNotification1Used = false;
    gui.mNotification2Used = true;
    gui.StartSequence(gui.ShowMissionComplete("again"));
    EXPECT_TRUE(gui.mNotification1Used);
    EXPECT_EQ(s.NoticeLabel(0).text, "again");
}

TEST_F(GUIManagerTest, PauseStopsTheNoticeTimers) {
    gui.StartSequence(gui.ShowMissionComplete("paused notice"));
    s.RunSeconds(1.0);
    gui.showPause = true;
    // Without the pause, 5 s would be enough for the notice to leave. It has to stay at 32 with
    // its slot taken.
    s.RunSeconds(5.0);
    EXPECT_TRUE(gui.mNotification1Used);
    EXPECT_EQ(gui.missionNotification[0]->LocalPosition().y, 32.0f);
    gui.showPause = false;
    // Together with the first second this makes 3 s of unpaused time, past the point where a
    // notice frees its slot.
    s.RunSeconds(2.0);
    EXPECT_FALSE(gui.mNotification1Used);
}

TEST_F(GUIManagerTest, StartOfferPlacesOnlyStockedButtons) {
    struct Case {
        int speed, shield, sonic;
        std::vector<std::pair<std::size_t, float>> placed;
    };
    // Buttons stand 15 apart and are centred on 0 by how many are stocked. Three give -15, 0 and
    // 15; two give -7.5 and 7.5; one stands at 0. The amount in stock does not matter beyond being
    // above zero.
    const Case cases[] = {{1, 1, 1, {{0, -15.0f}, {1, 0.0f}, {2, 15.0f}}},
                          {0, 2, 5, {{1, -7.5f}, {2, 7.5f}}},
                          {0, 0, 3, {{2, 0.0f}}},
                          {0, 0, 0, {}}};
    for (const Case& c : cases) {
        TempFolder caseFolder;
        GuiScene scene(caseFolder.Path());
        // Progress is loaded again for the new folder, so stock added by an earlier case is gone.
        // The second case depends on that for its speed stock of 0.
        SaveManager::CreateAndLoadData();
        SaveManager::ModifyExtraSpeedBy(c.speed);
        SaveManager::ModifyShieldBy(c.shield);
        SaveManager::ModifySonicWaveBy(c.sonic);
        scene.gui.ShowStartPowerUps();
        std::size_t shown = 0;
        // Stops before entry 3, which is the revive prompt. Counting the active buttons catches
        // one shown without stock.
        for (std::size_t k = 0; k < 3; ++k) {
            shown += scene.gui.startPowerUps[k]->ActiveSelf() ? 1 : 0;
        }
        EXPECT_EQ(shown, c.placed.size());
        for (const auto& [index, x] : c.placed) {
            EXPECT_TRUE(scene.gui.startPowerUps[index]->ActiveSelf());
            EXPECT_EQ(scene.gui.startPowerUps[index]->LocalPosition(), (Vec3{x, -40.0f, 0.0f}));
        }
        // The sequence runs even when nothing is in stock, as in the last case.
        EXPECT_TRUE(scene.gui.IsSequenceRunning("MovePowerUpSelection"));
    }
}

TEST_F(GUIManagerTest, StartOfferRunsOutAfterThreeSecondsWithoutAChoice) {
    SaveManager::ModifyShieldBy(2);
    SaveManager::ModifySonicWaveBy(5);
    gui.ShowStartPowerUps();
    SceneObject& shield = *gui.startPowerUps[1];
    // The offer is held at -40 for a moment before it rises, and by 1.0 s it stands at -28.5.
    s.RunSeconds(0.45);
    EXPECT_EQ(shield.LocalPosition().y, -40.0f);
    s.RunSeconds(0.55);
    EXPECT_EQ(shield.LocalPosition(), (Vec3{-7.5f, -28.5f, 0.0f}));
    s.RunSeconds(2.4);
    EXPECT_TRUE(shield.ActiveSelf());
    EXPECT_EQ(shield.LocalPosition().y, -28.5f);
    // Between 3.4 s and 4.0 s the offer leaves. When it runs out it ends at -45, whereas a choice
    // sends it back to -40.
    s.RunSeconds(0.6);
    EXPECT_EQ(shield.LocalPosition().y, -45.0f);
    EXPECT_FALSE(shield.ActiveSelf());
    EXPECT_FALSE(gui.startPowerUps[2]->ActiveSelf());
    EXPECT_FALSE(gui.IsSequenceRunning("MovePowerUpSelection"));
}

TEST_F(GUIManagerTest, TakingAStartPowerUpSlidesTheOfferAwayAndEndsItHalfASecondLater) {
    SaveManager::ModifyExtraSpeedBy(1);
    SaveManager::ModifyShieldBy(1);
    SaveManager::ModifySonicWaveBy(1);
    gui.ShowStartPowerUps();
    s.RunSeconds(1.0);
    // Stands in for the press on a button: the offer watches this flag.
    gui.startPowerAct = true;
    s.RunSeconds(0.6);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(gui.startPowerUps[k]->LocalPosition().y, -40.0f);
        EXPECT_FALSE(gui.startPowerUps[k]->ActiveSelf());
    }
    // The flag outlives the buttons. It is cleared when the sequence ends, about half a second
    // after they are hidden.
    EXPECT_TRUE(gui.startPowerAct);
    s.RunSeconds(0.5);
    EXPECT_FALSE(gui.startPowerAct);
    EXPECT_FALSE(gui.IsSequenceRunning("MovePowerUpSelection"));
}

TEST_F(GUIManagerTest, PauseStopsTheStartOfferWindow) {
    SaveManager::ModifyShieldBy(1);
    gui.ShowStartPowerUps();
    s.RunSeconds(1.0);
    gui.showPause = true;
    s.RunSeconds(10.0);
    EXPECT_TRUE(gui.startPowerUps[1]->ActiveSelf());
    gui.showPause = false;
    // 1 s before the pause and 3 s after it make the same 4 s that an unpaused offer needs to be
    // gone.
    s.RunSeconds(3.0);
    EXPECT_FALSE(gui.startPowerUps[1]->ActiveSelf());
}

TEST_F(GUIManagerTest, SecondManagerLogsItsWarningAndLeavesTheFirst) {
    s.scene.CreateObject("GUI2").AddComponent<GUIManager>();
    s.runner.Step();
    EXPECT_EQ(GUIManager::Instance(), &gui);
    EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Info,
                                          "Warning: There are more than one GUIManager at the level"));
}

} // namespace
} // namespace dw
