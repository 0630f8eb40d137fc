/*
 * Drives GUIManager's button handling directly, without pointer input: ButtonDown shrinks a
 * button, ButtonUp restores it and runs the action found by the object's name. The tests centre on
 * how a running menu slide interferes, since a slide at the press prevents the shrinking and a
 * slide at the release blocks the action. Sequences advance when RunSeconds steps the scene, so
 * the order of StartSequence, press, RunSeconds and release decides which case is tested.
 */
#include "interface/gui_manager.h"
#include "interface/gui_scene.h"
#include "progress/save_manager.h"

#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

class GUIManagerButtonsTest : public ::testing::Test {
  protected:
    void SetUp() override { SaveManager::CreateAndLoadData(); }

    // Searches the events that Frame() holds at the time of the call, so ask right after the
    // action and before stepping further frames.
    bool Reported(std::string_view ev, std::string_view name) {
        for (const GameEvent& event : s.scene.Events().Frame()) {
            if (event.ev == ev && event.name == name) {
                return true;
            }
        }
        return false;
    }

    // The order of these members matters: the scene is built from the folder's path and gui refers
    // into the scene. Destruction runs in reverse, so the folder outlasts both.
    TempFolder folder;
    GuiScene s{folder.Path()};
    GUIManager& gui = s.gui;
};

TEST_F(GUIManagerButtonsTest, ReleaseGivesTheButtonItsOwnSizeBackWhateverSlidesDoMeanwhile) {
    enum class Slide { None, BeganAfterThePress, EndedBeforeTheRelease };
    struct Case {
        const char* name;
        Slide slide;
        bool actionRuns;
    };
    const Case cases[] = {
        {"no slide", Slide::None, true},
        {"a slide began between press and release", Slide::BeganAfterThePress, false},
        {"a slide ran at the press and ended before the release", Slide::EndedBeforeTheRelease, true},
    };
    // Three axes that are not all equal, and none of the first two 1, expose a release that resets
    // the scale to 1 or copies one axis to the others.
    const Vec3 own{2.0f, 3.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& button = s.scene.CreateObject("Missions", "Untagged", &s.guiObject);
        button.SetLocalScale(own);
        SceneObject& other = *gui.mainMenuElements[MainMenuIndex::kAbout];
        gui.mainMissionHidden = true;
        // Ten presses in a row: a size that crept would show by the end.
        for (int k = 0; k < 10; ++k) {
            if (c.slide == Slide::EndedBeforeTheRelease) {
                // Started before the press and 0.05 seconds long, so the 0.1 seconds run before
                // the release are enough to end it.
                gui.StartSequence(gui.MoveMenu(&other, 0.0f, 1.0f, 0.05f, false));
            }
            gui.ButtonDown(button);
            if (c.slide == Slide::BeganAfterThePress) {
                gui.StartSequence(gui.MoveMenu(&other, 0.0f, 1.0f, 0.05f, false));
            }
            const bool missionsBefore = gui.mainMissionHidden;
            if (c.slide == Slide::EndedBeforeTheRelease) {
                s.RunSeconds(0.1);
            }
            gui.ButtonUp(button);
            // The Missions action flips mainMissionHidden, so a changed flag means that the action
            // ran. A blocked release must leave it alone and report buttonIgnored.
            EXPECT_EQ(gui.mainMissionHidden != missionsBefore, c.actionRuns);
            EXPECT_TRUE(Reported(c.actionRuns ? "button" : "buttonIgnored", "Missions"));
            // This also lets the slide begun after the press run out, so the next pass starts with
            // no slide left over.
            s.RunSeconds(0.5); // the mission list's own slide ends
        }
        EXPECT_EQ(button.LocalScale(), own);
        // The next case creates another object named Missions under the same parent, so this one
        // is taken out of play.
        button.SetActive(false);
    }
}

TEST_F(GUIManagerButtonsTest, PressShrinksOnlyWhileNoSlideRuns) {
    SceneObject& button = s.scene.CreateObject("Unnamed", "Untagged", &s.guiObject);
    gui.ButtonDown(button);
    EXPECT_EQ(button.LocalScale(), (Vec3{0.8f, 0.8f, 0.8f}));
    gui.ButtonUp(button);
    EXPECT_EQ(button.LocalScale(), (Vec3{1.0f, 1.0f, 1.0f}));
    // No frame is stepped after this, so the sequence is still running at the next press and the
    // scale stays at 1 instead of 0.8.
    gui.StartSequence(gui.MoveMenu(gui.mainMenuElements[MainMenuIndex::kShop], 0.0f, 0.0f, 1.0f, false));
    gui.ButtonDown(button);
    EXPECT_EQ(button.LocalScale(), (Vec3{1.0f, 1.0f, 1.0f}));
}

TEST_F(GUIManagerButtonsTest, EveryButtonNameHasItsAction) {
    const char* kNames[] = {"PauseShowButton",
                            "Resume",
                            "Retry",
                            "Home",
                            "YesQuit",
                            "Quit",
                            "BackAreYouSure",
                            "MainArrow",
                            "AudioEnabler",
                            "Missions",
                            "Shop",
                            "Back",
                            "AboutUs",
                            "BackAbout",
                            "PlayTriggerer",
                            "BuySpeed",
                            "BuyShield",
                            "BuyRevive",
                            "BuyAdvertisement",
                            "BuySonicWave",
                            "ExtraSpeedActivation",
                            "ShieldActivation",
                            "SonicWaveActivation",
                            "ReviveActivation"};
    for (const char* name : kNames) {
        EXPECT_TRUE(GUIManager::HasAction(name)) << name;
    }
    // Names compare exactly.
    for (const char* name : {"retry", "Retry ", "Logo", ""}) {
        EXPECT_FALSE(GUIManager::HasAction(name)) << name;
    }
}

TEST_F(GUIManagerButtonsTest, PlayRefusedByAnOpenPanelLeavesTheTouchToPlayObject) {
    SceneObject& play = *gui.mainMenuElements[MainMenuIndex::kTouchToPlay];
    bool* const panels[] = {&gui.mainMissionHidden, &gui.shopHidden, &gui.aboutHidden, &gui.areYouSureHidden};
    // Each pass opens one panel and closes it again, so every flag has to block the start by
    // itself.
    for (bool* hidden : panels) {
        *hidden = false;
        gui.StartToPlay();
        EXPECT_TRUE(play.ActiveSelf()) << "the player can tap again once the panel is closed";
        EXPECT_FALSE(gui.starting);
        *hidden = true;
    }
    // With all panels closed again, a start already under way is the remaining ground for refusal,
    // and it too must leave the object active.
    gui.starting = true;
    gui.StartToPlay();
    EXPECT_TRUE(play.ActiveSelf());
}

} // namespace
} // namespace dw
