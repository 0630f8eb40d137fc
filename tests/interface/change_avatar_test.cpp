/*
 * Follows the handover from the pilot's start animation to a running level. PilotScene wires up
 * just enough objects for it, the first runner step performs the scene start, and playing the
 * "start" state then leads through its end callback to ChangeAvatar::change(). The test checks the
 * menu state before the animation and the swapped figures, the main GUI and the started run after
 * it.
 */
#include "interface/change_avatar.h"
#include "interface/gui_scene.h"
#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "platform/render.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

/// The managers the scene start and the start of a run reach, the two pilot figures, and the interface.
struct PilotScene {
    explicit PilotScene(const std::string& folder) : ui(folder) {
        Scene& scene = ui.scene;
        // The screen and camera sizes must be set before the first step, because the fitting at
        // scene start derives the submarine's starting position from them.
        scene.GetScreen() = Screen{1280, 720};
        scene.GetCamera().orthographicSize = 50.0f;
        // The scroller's own frame work needs the whole level; here only its run start is followed.
        SceneObject& levelObject = scene.CreateObject("Level");
        levelObject.SetActive(false);
        level = &levelObject.AddComponent<LevelGenerator>();
        level->hangar = &scene.CreateObject("Hangar");

        sub = &scene.CreateObject("Submarine", "Player");
        player = &sub->AddComponent<PlayerManager>();
        player->subMaterial = &sub->AddComponent<Renderer>();
        player->subTextures = {"submarine", "submarine_wrecked"};
        player->bubbles = &scene.CreateObject("Bubbles", "Untagged", sub).AddComponent<ParticleEmitter>();
        player->shield = &scene.CreateObject("Shield", "Untagged", sub);
        player->speedParticle = &scene.CreateObject("SpeedParticle", "Untagged", sub);
        player->speedTrail = &scene.CreateObject("SpeedTrail", "Untagged", sub);

        scene.CreateObject("Resolution").AddComponent<ResolutionManager>();
        MissionManager& missions = scene.CreateObject("Missions").AddComponent<MissionManager>();
        for (int k = 0; k < 3; ++k) {
            MissionTemplate mission;
            // Gives targets of 100, 200 and 300, so each mission text tells which template it came
            // from.
            mission.valueA = 100 * (k + 1);
            mission.description = "Reach " + std::to_string(mission.valueA) + " m";
            missions.missions.push_back(mission);
        }

        normal = &scene.CreateObject("TavrinelNormal");
        normalSprite = &normal->AddComponent<SpriteRenderer>();
        // The two figures start in opposite states, this one hidden and the start figure visible,
        // so the swap shows on both.
        normalSprite->visible = false;
        start = &scene.CreateObject("TavrinelStart");
        startSprite = &start->AddComponent<SpriteRenderer>();
        animator = &start->AddComponent<Animator>();
        avatar = &start->AddComponent<ChangeAvatar>();
        // The callback runs when the 0.5 second state ends. It captures this, so the PilotScene
        // must stay where it was built and outlive the animation.
        animator->AddState({"start", 0.5f, false, [this] { avatar->change(); }});

        manager = &scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    }

    // Declared first because the constructor creates every object in its scene. The pointers below
    // refer to objects of that scene and must not be used after it is gone.
    GuiScene ui;
    LevelGenerator* level = nullptr;
    SceneObject* sub = nullptr;
    PlayerManager* player = nullptr;
    SceneObject* normal = nullptr;
    SpriteRenderer* normalSprite = nullptr;
    SceneObject* start = nullptr;
    SpriteRenderer* startSprite = nullptr;
    Animator* animator = nullptr;
    ChangeAvatar* avatar = nullptr;
    LevelManager* manager = nullptr;
};

TEST(ChangeAvatar, EndOfTheStartAnimationSwapsThePilotAndStartsTheRun) {
    TempFolder folder;
    PilotScene s(folder.Path());
    s.ui.runner.Step();
    // The scene start brought the menu up: best distance, fitting and the mission slots.
    EXPECT_EQ(s.avatar->characterTavrinel, s.normal);
    EXPECT_EQ(s.ui.gui.bestDist->text, "0M");
    // Half the view is 50 high and 50 * 1280 / 720 = 88.88889 wide, so the expected position lies
    // 10 units inside the left edge.
    EXPECT_NEAR(s.player->startingPos, -78.88889f, 1e-3f);
    EXPECT_EQ(s.ui.gui.missionTexts[3]->text, "Reach 200 m");
    EXPECT_FALSE(s.ui.gui.showMainGUI);

    s.animator->Play("start");
    // 0.55 seconds is just past the 0.5 second state: the callback has fired, while the
    // MovePowerUpSelection sequence begun with the run is still going, as the last check needs.
    s.ui.RunSeconds(0.55);
    EXPECT_TRUE(s.normalSprite->visible);
    EXPECT_FALSE(s.startSprite->visible);
    EXPECT_FALSE(s.animator->IsPlaying());
    EXPECT_FALSE(s.animator->IsEnabled());
    EXPECT_TRUE(s.ui.gui.showMainGUI);
    EXPECT_TRUE(s.ui.gui.mainGUIElements[0]->ActiveSelf());
    EXPECT_TRUE(s.level->canGenerate);
    EXPECT_TRUE(s.player->InStartMove());
    EXPECT_TRUE(s.ui.gui.IsSequenceRunning("MovePowerUpSelection"));
}

} // namespace
} // namespace dw
