/*
 * Drives the other managers, reached through their singletons, through the steps of a run. Scene
 * start loads the save first; StartLevel and Restart then zero the coin count and reset the
 * submarine for a new run, while QuitToMain resets it for the menu. Only the coin count is kept
 * here: State() works out the rest from PlayerManager and GUIManager on each call.
 */
#include "run/level_manager.h"

#include "interface/gui_manager.h"
#include "level/level_generator.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/player_manager.h"

namespace dw {

void LevelManager::SceneStart() {
    if (!RegisterInstance(*this)) {
        GetLog().Info("Warning: There are more than one Level Manager at the level");
    }
    // Until the first load, SaveManager's fields hold only their built-in values, such as 1500
    // coins and best distance 0.
    SaveManager::CreateAndLoadData();
    GUIManager::Instance()->UpdateBestDistance();
    GUIManager::Instance()->SetLevelResolution();
    MissionManager::Instance()->LoadStatus();
}

void LevelManager::StartLevel() {
    coins_ = 0;
    // The run start runs on this component; the level scroller still notes it,
    // so that a reset of the level during the first seconds of the run stops it.
    LevelGenerator::Instance()->StartToGenerateOn(*this, kRunStartWait, 0.0f);
    // Stops the submarine's own sequences, then starts its one-second move to the cruising place,
    // which turns the controls on when it ends. The first piece waits 1.25 s, so about a quarter
    // second remains between them.
    PlayerManager::Instance()->ResetStatus(true);
    GUIManager::Instance()->ShowStartPowerUps();
    GUIManager::Instance()->ActivateMainGUI();
    GetScene().Events().Emit("runStart", Object().Tag(), Object().Name());
}

void LevelManager::PauseGame() {
    PlayerManager::Instance()->DisableControls();
    LevelGenerator::Instance()->Pause();
    GetScene().Events().Emit("pause", Object().Tag(), Object().Name());
}

void LevelManager::ResumeGame() {
    // During the start move this cuts that move short, and frame motion takes over from wherever
    // the submarine is.
    PlayerManager::Instance()->EnableControls();
    LevelGenerator::Instance()->Resume();
    GetScene().Events().Emit("resume", Object().Tag(), Object().Name());
}

void LevelManager::Revive() {
    StartSequence(PlayerManager::Instance()->Revive(), "Revive");
}

void LevelManager::CoinGathered() {
    coins_ = SaturatingAdd(coins_, 1);
    // Passes the run's total, not an increment: the third coin reports 3.
    MissionManager::Instance()->CoinEvent(coins_);
    GetScene().Events().Emit("coin", Object().Tag(), Object().Name(), coins_);
}

void LevelManager::Restart() {
    coins_ = 0;
    LevelGenerator::Instance()->Restart(true);
    PlayerManager::Instance()->ResetStatus(true);
    MissionManager::Instance()->Save();
    GUIManager::Instance()->ShowStartPowerUps();
    GUIManager::Instance()->ActivateMainGUI();
    GUIManager::Instance()->UpdateBestDistance();
    GetScene().Events().Emit("restart", Object().Tag(), Object().Name());
}

void LevelManager::QuitToMain() {
    LevelGenerator::Instance()->Restart(false);
    PlayerManager::Instance()->ResetStatus(false);
    MissionManager::Instance()->Save();
    GUIManager::Instance()->DeactivateMainGUI();
    GUIManager::Instance()->ActivateMainMenu();
    GUIManager::Instance()->UpdateBestDistance();
    GetScene().Events().Emit("home", Object().Tag(), Object().Name());
}

// The first match wins, so the order of the tests settles overlapping flags: with `sinking` and
// `crashed` both set, the result is Sinking.
ScreenState LevelManager::State() const {
    const PlayerManager& player = *PlayerManager::Instance();
    const GUIManager& gui = *GUIManager::Instance();
    if (gui.EndScreenShown()) {
        return ScreenState::End;
    }
    if (player.inRevive) {
        return ScreenState::Revive;
    }
    if (player.sinking) {
        return ScreenState::Sinking;
    }
    if (player.crashed) {
        return ScreenState::Crashed;
    }
    if (player.paused) {
        return ScreenState::Paused;
    }
    if (player.subEnabled) {
        return ScreenState::Running;
    }
    // From the tap on TAP TO PLAY through the pilot's start animation to the end of the move to the
    // cruising place.
    if (player.InStartMove() || (gui.starting && !gui.showMainGUI)) {
        return ScreenState::Starting;
    }
    return ScreenState::Menu;
}

} // namespace dw
