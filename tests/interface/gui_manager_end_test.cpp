/*
 * Exercises the end screen, the HUD counters and the revive prompt of GUIManager against working
 * run, level, submarine, mission and save managers. A test builds a scene, gives the run coins and
 * metres, then calls ShowEnd or starts ShowRevive as a sequence on the level, and steps frames
 * while positions, events and saved progress change. Progress is reached through static
 * SaveManager calls, so stock and best distance are set after the scene's first frame has loaded
 * the save, and coin checks compare with a balance read beforehand.
 */
#include "interface/gui_manager.h"
#include "interface/gui_scene.h"
#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "platform/render.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace dw {
namespace {

/// The interface with the real managers the end of a run and a revive reach: the run's manager, the
/// submarine with the parts its revive uses, a halted level (the owner of the revive prompt, as in play),
/// screen fitting and the missions (slot 0 a one-run distance mission of 10 m). The first frame has run:
/// saved progress and the missions are loaded.
struct EndScene {
    // The initialisers run in the order the members are declared. `ui` comes first because each
    // reference after it is bound to an object inside its scene.
    explicit EndScene(const std::string& folder)
        : ui(folder), run(ui.scene.CreateObject("Run").AddComponent<LevelManager>()),
          sub(ui.scene.CreateObject("Submarine", "Player")), player(sub.AddComponent<PlayerManager>()),
          level(ui.scene.CreateObject("Level").AddComponent<LevelGenerator>()),
          missions(ui.scene.CreateObject("Missions").AddComponent<MissionManager>()), gui(ui.gui) {
        ui.scene.CreateObject("Resolution").AddComponent<ResolutionManager>();
        level.hangar = &ui.scene.CreateObject("Hangar");
        level.sand = &ui.scene.CreateObject("Sand").AddComponent<Renderer>();
        player.subTextures = {"submarine", "submarine_wrecked"};
        player.subMaterial = &sub.AddComponent<Renderer>();
        player.bubbles = &Emitter("Bubbles");
        player.smoke = &Emitter("Smoke");
        player.reviveParticle = &Emitter("ReviveParticle");
        player.sonicWave = &ui.scene.CreateObject("SonicWave", "Untagged", &sub);
        // Starts hidden, so the wave is not up before a revive has begun.
        player.sonicWave->SetActive(false);
        MissionTemplate reach;
        reach.missionType = MissionType::Distance;
        reach.valueA = 10;
        reach.description = "Reach 10 m";
        MissionTemplate far = reach;
        far.valueA = 100000;
        far.description = "Reach 100000 m";
        // Slot 0 is within reach of a short run, while the other slots need 100000 m and stay open
        // in these tests. That makes the committed missions predictable.
        missions.missions = {reach, far, far, far};
        // Must come last: the managers see their first frame with all parts above in place.
        ui.runner.Step();
    }

    // The emitter hangs under the submarine. The reference stays usable as long as the scene that
    // owns the object.
    ParticleEmitter& Emitter(const std::string& name) {
        return ui.scene.CreateObject(name, "Untagged", &sub).AddComponent<ParticleEmitter>();
    }
    /// The wreck settled on the sea floor with the level halted, as when the prompt comes up.
    void Wreck() {
        // Teleport places the wreck at once, at the player's own xPos, so no movement has to be
        // stepped before the prompt starts.
        sub.SetPosition(Vec3{player.xPos, -31.0f, 2.0f}, Motion::Teleport);
        player.crashed = true;
        player.subMaterial->texture = player.subTextures[1];
    }
    /// A run that covered `metres` and collected `coins`, with the HUD up as at every run start.
    void Run(float metres, int coins) {
        // Bringing the HUD up also readies a new end screen: after it EndScreenShown is false
        // again, even if an earlier run had ended.
        gui.ActivateMainGUI();
        for (int k = 0; k < coins; ++k) {
            run.CoinGathered();
        }
        // The distance is written directly, without frames of travel. The missions get whole
        // metres, so 12.9 counts as 12 and still completes the 10 m mission, while 5 does not.
        level.distance = metres;
        missions.DistanceEvent(static_cast<std::int32_t>(metres));
    }
    /// Runs frames for `seconds` of game time; returns the game events of those frames in order.
    std::vector<std::string> EventsOver(double seconds) {
        std::vector<std::string> names;
        // Adding 0.5 before the cast rounds to the nearest frame count. A plain cast could lose a
        // frame when the division lands just under a whole number.
        const auto frames = static_cast<int>(seconds / kFixedDeltaSec + 0.5);
        for (int f = 0; f < frames; ++f) {
            ui.runner.Step();
            // Events are collected after each step, frame by frame, so an event raised early in a
            // long wait is still in the result.
            for (const GameEvent& e : ui.scene.Events().Frame()) {
                names.emplace_back(e.ev);
            }
        }
        return names;
    }
    static bool Has(const std::vector<std::string>& names, std::string_view ev) {
        for (const std::string& name : names) {
            if (name == ev) {
                return true;
            }
        }
        return false;
    }
    static int Count(const std::vector<std::string>& names, std::string_view ev) {
        int count = 0;
        for (const std::string& name : names) {
            count += name == ev ? 1 : 0;
        }
        return count;
    }
    // Entry 3 of startPowerUps is the revive prompt. Entries 0 to 2 belong to the start offer.
    SceneObject& Prompt() { return *gui.startPowerUps[3]; }

    // Keep this first: the references below point into it, and it is destroyed last.
    GuiScene ui;
    LevelManager& run;
    SceneObject& sub;
    PlayerManager& player;
    LevelGenerator& level;
    MissionManager& missions;
    GUIManager& gui;
};

class GUIManagerEndTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so saved progress does not pass from one test
    // to the next.
    TempFolder folder;
};

TEST_F(GUIManagerEndTest, EndScreenBanksTheRunAndStoresOnlyABetterBestDistance) {
    struct Case {
        std::int32_t storedBest;
        float metres;
        int coins;
        std::int32_t best;
    };
    // 12.9 m is shown and compared as 12; a distance equal to the best leaves it as it is.
    const Case cases[] = {{0, 12.9f, 3, 12}, {11, 12.9f, 0, 12}, {12, 12.9f, 7, 12}, {250, 137.0f, 2, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedBest << " best, " << c.metres << " m");
        // A folder per case keeps the best distance and the committed mission of one case out of
        // the next.
        TempFolder caseFolder;
        EndScene s(caseFolder.Path());
        SaveManager::SetBestDistance(c.storedBest);
        // Collecting coins leaves the stored balance alone; ShowEnd adds them. In the first case
        // it rises by 3.
        const std::int32_t balance = SaveManager::GetCoins();
        s.Run(c.metres, c.coins);
        s.gui.ShowEnd();
        EXPECT_TRUE(s.gui.EndScreenShown());
        EXPECT_EQ(SaveManager::GetBestDistance(), c.best);
        EXPECT_EQ(SaveManager::GetCoins(), balance + c.coins);
        // The screen shows this run's metres and not the best: the last case reads "137M" while
        // 250 stays stored.
        EXPECT_EQ(s.gui.finishTexts[0]->text, std::to_string(static_cast<int>(c.metres)) + "M");
        EXPECT_EQ(s.gui.finishTexts[1]->text, std::to_string(c.coins));
        EXPECT_TRUE(s.gui.finishMenu->ActiveSelf());
        EXPECT_TRUE(s.gui.finishMenuTop->ActiveSelf());
        EXPECT_EQ(SaveManager::GetMissionData(), "1000") << "the 10 m mission is committed";
        // Once its 10 m mission is committed, the first slot moves on to one of the 100000 m
        // missions.
        EXPECT_EQ(s.gui.missionTexts[0]->text, "Reach 100000 m");
    }
}

TEST_F(GUIManagerEndTest, EndScreenSlidesInOverTheDimmedLevel) {
    EndScene s(folder.Path());
    s.Run(5.0f, 1);
    s.gui.ShowEnd();
    // After 0.5 s the dimming has reached alpha 0.7 with the overlay's red, green and blue
    // unchanged, but presses are still blocked because the panels have not settled.
    s.ui.RunSeconds(0.5);
    EXPECT_EQ(s.gui.overlay->color, (Color{0.1f, 0.2f, 0.3f, 0.7f}));
    EXPECT_FALSE(s.gui.canClick);
    s.ui.RunSeconds(0.1);
    // The lower panel rises from -60 to 67 and the top one drops from 118 to -37. Both keep their
    // x and z.
    EXPECT_EQ(s.gui.finishMenu->LocalPosition(), (Vec3{0.0f, 67.0f, 4.0f}));
    EXPECT_EQ(s.gui.finishMenuTop->LocalPosition(), (Vec3{0.0f, -37.0f, 4.0f}));
    EXPECT_TRUE(s.gui.canClick);
    EXPECT_TRUE(s.gui.finishMenu->ActiveSelf());
}

TEST_F(GUIManagerEndTest, EndScreenReachedTwiceInOneRunBanksItsCoinsOnce) {
    EndScene s(folder.Path());
    const std::int32_t balance = SaveManager::GetCoins();
    s.Run(40.0f, 5);
    s.gui.ShowEnd();
    // Gives the first end screen time to finish sliding in, so the y of 67 below shows that the
    // second call did not restart it.
    s.ui.RunSeconds(1.0);
    s.gui.ShowEnd();
    EXPECT_EQ(SaveManager::GetCoins(), balance + 5);
    EXPECT_TRUE(s.ui.scene.GetLog().Contains(LogLevel::Warning, "End screen already shown for this run"));
    EXPECT_EQ(s.gui.finishMenu->LocalPosition().y, 67.0f) << "the end screen that is up stays";

    // The next run (the HUD comes up again) has an end screen of its own.
    s.Run(40.0f, 2);
    EXPECT_FALSE(s.gui.EndScreenShown());
    s.gui.ShowEnd();
    // The count runs on from 5 to 5 + 2 = 7, and those 7 are added to the 5 already banked, which
    // makes 12 in all.
    EXPECT_EQ(SaveManager::GetCoins(), balance + 5 + 7) << "the run manager's count was not reset here";
}

TEST_F(GUIManagerEndTest, BankingSaturatesAtTheLargestBalance) {
    EndScene s(folder.Path());
    // There is room for one more coin and the run brings four. A plain 32-bit addition would
    // overflow, so the balance must stop at the maximum.
    SaveManager::SetCoins(std::numeric_limits<std::int32_t>::max() - 1);
    s.Run(5.0f, 4);
    s.gui.ShowEnd();
    EXPECT_EQ(SaveManager::GetCoins(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(GUIManagerEndTest, HudShowsTheRunsCoinsAndDistanceWhileUpAndNotPaused) {
    EndScene s(folder.Path());
    s.Run(137.9f, 42);
    // The counters are rewritten during a frame, so a step is needed before the labels can be
    // read. Distance drops its fraction: 137.9 shows as 00137.
    s.ui.runner.Step();
    EXPECT_EQ(s.gui.guiTexts[0]->text, "0042");
    EXPECT_EQ(s.gui.guiTexts[1]->text, "00137");

    s.gui.showPause = true;
    // Six digits are more than the five the counter pads to, so once the pause ends the number
    // appears whole.
    s.level.distance = 123456.0f;
    s.ui.runner.Step();
    EXPECT_EQ(s.gui.guiTexts[1]->text, "00137") << "paused: the counters stand";
    s.gui.showPause = false;
    s.ui.runner.Step();
    EXPECT_EQ(s.gui.guiTexts[1]->text, "123456");

    s.gui.DeactivateMainGUI();
    // With the HUD down the label keeps its last text. A counter still running would show 00005.
    s.level.distance = 5.0f;
    s.ui.runner.Step();
    EXPECT_EQ(s.gui.guiTexts[1]->text, "123456");
}

TEST_F(GUIManagerEndTest, RevivePromptWaitsThreeSecondsThenOpensTheEndScreen) {
    EndScene s(folder.Path());
    s.Run(30.0f, 2);
    const std::int32_t balance = SaveManager::GetCoins();
    // The sequence runs on the level, which owns it, so the level is also the one asked later
    // whether it is still running. The name given here is the key for that question.
    s.level.StartSequence(s.gui.ShowRevive(), "ShowRevive");
    std::vector<std::string> events = s.EventsOver(2.9);
    // By now the prompt has risen from -45 to -29.5 and waits there, with its x and z unchanged.
    EXPECT_EQ(s.Prompt().LocalPosition(), (Vec3{30.0f, -29.5f, 1.0f}));
    EXPECT_FALSE(EndScene::Has(events, "reviveExpired"));

    events = s.EventsOver(0.3);
    EXPECT_TRUE(EndScene::Has(events, "reviveExpired"));
    // At 3.2 s the choice has expired but the prompt is still sliding out. The end screen follows
    // that slide, before 3.65 s.
    EXPECT_FALSE(s.gui.EndScreenShown());
    events = s.EventsOver(0.45);
    EXPECT_EQ(s.Prompt().LocalPosition(), (Vec3{30.0f, -45.0f, 1.0f}));
    EXPECT_TRUE(EndScene::Has(events, "endScreen"));
    EXPECT_TRUE(s.gui.EndScreenShown());
    EXPECT_EQ(SaveManager::GetCoins(), balance + 2);
    EXPECT_FALSE(s.level.IsSequenceRunning("ShowRevive"));
}

TEST_F(GUIManagerEndTest, AcceptingThePromptRevivesTheSubmarineAndOpensNoEndScreen) {
    EndScene s(folder.Path());
    // One revive in stock. It is spent when the revive starts and not at the press, as the counts
    // of 1 and then 0 below show.
    SaveManager::ModifyReviveBy(1);
    s.Run(30.0f, 2);
    s.Wreck();
    s.level.StartSequence(s.gui.ShowRevive(), "ShowRevive");
    s.EventsOver(1.0);
    s.gui.ActivateRevive();
    std::vector<std::string> events = s.EventsOver(0.6);
    EXPECT_FALSE(EndScene::Has(events, "reviveAccepted")) << "the revive starts 0.7 s after the press";
    EXPECT_EQ(SaveManager::GetRevive(), 1);

    // 0.8 s after the press: the 0.7 s delay is over, the stock is used, the choice is cleared and
    // the prompt is back at its resting height.
    events = s.EventsOver(0.2);
    EXPECT_TRUE(EndScene::Has(events, "reviveAccepted"));
    EXPECT_TRUE(EndScene::Has(events, "revive"));
    EXPECT_TRUE(s.player.inRevive);
    EXPECT_EQ(SaveManager::GetRevive(), 0);
    EXPECT_FALSE(s.gui.reviveActivated);
    EXPECT_EQ(s.Prompt().LocalPosition().y, -45.0f);

    // These 5 s run well past the three-second window. An expiry not cancelled by the accepted
    // revive would show up here as an event or as an end screen.
    events = s.EventsOver(5.0);
    EXPECT_FALSE(s.player.crashed);
    EXPECT_TRUE(s.player.subEnabled);
    EXPECT_TRUE(s.level.canGenerate);
    EXPECT_FALSE(EndScene::Has(events, "reviveExpired"));
    EXPECT_FALSE(s.gui.EndScreenShown());
    EXPECT_FALSE(s.level.IsSequenceRunning("ShowRevive"));
}

TEST_F(GUIManagerEndTest, PressLateInTheWindowIsStillHonoured) {
    EndScene s(folder.Path());
    SaveManager::ModifyReviveBy(1);
    s.Wreck();
    s.level.StartSequence(s.gui.ShowRevive(), "ShowRevive");
    // The press comes 0.05 s before the window closes, and its revive is due at about 3.65 s. The
    // window's end must therefore not discard a press that is waiting out its delay.
    s.EventsOver(2.95);
    s.gui.ActivateRevive();
    const std::vector<std::string> events = s.EventsOver(1.0);
    EXPECT_TRUE(EndScene::Has(events, "reviveAccepted"));
    EXPECT_FALSE(EndScene::Has(events, "reviveExpired"));
}

TEST_F(GUIManagerEndTest, PressAfterTheRevivePromptWasTakenStartsNoSecondRevive) {
    EndScene s(folder.Path());
    SaveManager::ModifyReviveBy(1);
    s.Wreck();
    s.level.StartSequence(s.gui.ShowRevive(), "ShowRevive");
    // No frame has run since the sequence started, yet this press counts: older choices are
    // dropped at the start of the sequence and not in its first frame.
    s.gui.ActivateRevive();
    std::vector<std::string> events = s.EventsOver(2.5);
    ASSERT_TRUE(EndScene::Has(events, "reviveAccepted"));
    ASSERT_FALSE(s.player.inRevive) << "the revive is over and the submarine cruises";

    // Within 3 s of frame time from the prompt's start, a further press stays a press: it revives nothing.
    s.gui.ActivateRevive();
    const std::vector<std::string> later = s.EventsOver(3.0);
    // Both stretches are joined so that the count covers the time before and after the second
    // press.
    events.insert(events.end(), later.begin(), later.end());
    EXPECT_EQ(EndScene::Count(events, "revive"), 1);
    EXPECT_EQ(SaveManager::GetRevive(), 0);
    EXPECT_TRUE(s.gui.reviveActivated) << "left for the next prompt";
}

TEST_F(GUIManagerEndTest, AChoiceLeftFromBeforeThePromptRevivesNothing) {
    EndScene s(folder.Path());
    SaveManager::ModifyReviveBy(1);
    s.Run(30.0f, 2);
    s.Wreck();
    // A press on the prompt's button while no prompt was up, or one left from an earlier prompt.
    s.gui.reviveActivated = true;
    s.level.StartSequence(s.gui.ShowRevive(), "ShowRevive");
    // Four seconds cover the three-second wait and the slide out, so the end screen is up. The
    // stock of 1 shows that the old choice was not charged either.
    const std::vector<std::string> events = s.EventsOver(4.0);
    EXPECT_TRUE(EndScene::Has(events, "reviveExpired"));
    EXPECT_FALSE(EndScene::Has(events, "revive"));
    EXPECT_EQ(SaveManager::GetRevive(), 1);
    EXPECT_TRUE(s.gui.EndScreenShown());
}

TEST_F(GUIManagerEndTest, FadeScreenKeepsTheColourAndLandsOnItsAlpha) {
    EndScene s(folder.Path());
    s.gui.overlay->color.a = 0.7f;
    // Fades to alpha 1.0 over 0.25 s. The check at 0.1 s falls inside the fade and the one at 0.3
    // s after it, where alpha must be exactly the target.
    s.gui.StartSequence(s.gui.FadeScreen(0.25f, 1.0f));
    s.ui.RunSeconds(0.1);
    EXPECT_GT(s.gui.overlay->color.a, 0.7f);
    EXPECT_LT(s.gui.overlay->color.a, 1.0f);
    EXPECT_TRUE(s.gui.canClick) << "a fade does not block presses";
    s.ui.RunSeconds(0.2);
    EXPECT_EQ(s.gui.overlay->color, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
}

} // namespace
} // namespace dw
