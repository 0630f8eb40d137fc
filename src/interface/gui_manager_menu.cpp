/*
 * Runs the main menu: it slides panels in and out, switches the music and the analytics setting,
 * and hands over to a run. Each panel has a hidden flag that flips at the press, before its slide
 * ends, so the flags tell where a panel is heading and not where it is. Other actions are gated on
 * them: an open shop blocks the mission list and the sound button, and StartToPlay needs all four
 * panels closed. StartToPlay only starts the pilot's animation; the run follows from that
 * animation's end event.
 */
#include "interface/gui_manager.h"
#include "interface/music_manager.h"
#include "level/level_generator.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "progress/save_manager.h"
#include "run/player_manager.h"
#include "services/kestrune_event_manager.h"

namespace dw {

namespace {

constexpr float kPanelOpenY = -21.85f;
constexpr float kPanelClosedY = -94.0f;
constexpr float kPanelSlideSec = 0.45f;
constexpr float kTopOpenY = 22.0f;
constexpr float kTopClosedY = 32.0f;
constexpr float kTopSlideSec = 0.25f;
// The mission list opens downwards, from -31 to -75, while the panels moved by ToggleMenuPanel
// rise from -94 to -21.85.
constexpr float kMissionsOpenY = -75.0f;
constexpr float kMissionsClosedY = -31.0f;
constexpr float kMissionsSlideSec = 0.4f;
constexpr float kMenuOverlayAlpha = 0.7f;

} // namespace

// `hidden` is the caller's own flag, passed by reference and flipped here, so a second press
// during a slide already sends the panel back. Opening sets the music volume to 0; closing does
// not raise it again.
void GUIManager::ToggleMenuPanel(std::size_t index, bool& hidden) {
    SceneObject* panel = mainMenuElements[index];
    if (hidden) {
        ChangeMusicVolume(0.0f);
        hidden = false;
        StartSequence(MoveMenu(panel, 0.0f, kPanelOpenY, kPanelSlideSec, false));
        Report("panelOpen", *panel);
    } else {
        hidden = true;
        StartSequence(MoveMenu(panel, 0.0f, kPanelClosedY, kPanelSlideSec, false));
        Report("panelClose", *panel);
    }
    // Each of these panels shows or hides the top panel without looking at the other two.
    mainMenuElements[MainMenuIndex::kTopPanel]->SetActive(hidden);
}

void GUIManager::TriggerAreYouSure() {
    ToggleMenuPanel(MainMenuIndex::kAreYouSure, areYouSureHidden);
}

void GUIManager::TriggerShop() {
    if (shopHidden) {
        // Refreshed only on the way in, so that balance, prices and stock are current before the
        // panel comes into view.
        UpdateShop();
    }
    ToggleMenuPanel(MainMenuIndex::kShop, shopHidden);
}

void GUIManager::TriggerAboutUs() {
    if (aboutHidden) {
        ShowAnalyticsSetting();
    }
    ToggleMenuPanel(MainMenuIndex::kAbout, aboutHidden);
}

void GUIManager::ToggleAnalytics() {
    KestruneEventManager* analytics = KestruneEventManager::Instance();
    if (analytics == nullptr || analytics->provider == nullptr) {
        GetLog().Info("Analytics is off for this launch; the setting cannot be changed now.");
        return;
    }
    analytics->SetAllowed(!analytics->IsAllowed());
    ShowAnalyticsSetting();
}

// Shows whether analytics is recording, not whether it is allowed, so the label follows the real
// state after ToggleAnalytics. With no manager it reads OFF.
void GUIManager::ShowAnalyticsSetting() {
    const KestruneEventManager* analytics = KestruneEventManager::Instance();
    if (analyticsSetting != nullptr) {
        analyticsSetting->text =
            analytics != nullptr && analytics->IsRecording() ? "ANALYTICS: ON" : "ANALYTICS: OFF";
    }
}

void GUIManager::TriggerMainMissionList() {
    if (!shopHidden) {
        return;
    }
    SceneObject* panel = mainMenuElements[MainMenuIndex::kMissionList];
    // Flipped before the move, so the lines below read the new state: a closed list becomes false
    // here and heads for kMissionsOpenY.
    mainMissionHidden = !mainMissionHidden;
    StartSequence(MoveMenu(panel, 0.0f, mainMissionHidden ? kMissionsClosedY : kMissionsOpenY,
                           kMissionsSlideSec, false));
    Report(mainMissionHidden ? "panelClose" : "panelOpen", *panel);
}

void GUIManager::MainMenuArrowTrigger(Renderer* arrow) {
    SceneObject* top = mainMenuElements[MainMenuIndex::kTopPanel];
    if (mainMenuTopHidden) {
        mainMenuTopHidden = false;
        arrow->texture = menuTextures[MenuTextureIndex::kArrowOpen];
        StartSequence(FadeScreen(kTopSlideSec, kMenuOverlayAlpha));
        StartSequence(MoveMenu(top, 0.0f, kTopOpenY, kTopSlideSec, false));
        Report("panelOpen", *top);
    } else if (mainMissionHidden) {
        mainMenuTopHidden = true;
        arrow->texture = menuTextures[MenuTextureIndex::kArrowClosed];
        StartSequence(FadeScreen(kTopSlideSec, 0.0f));
        StartSequence(MoveMenu(top, 0.0f, kTopClosedY, kTopSlideSec, false));
        Report("panelClose", *top);
    } else {
        // With the mission list open the arrow closes the list first; the next press closes the panel.
        mainMissionHidden = true;
        // The arrow texture and the overlay stay as they are, because the top panel itself remains
        // open.
        SceneObject* missions = mainMenuElements[MainMenuIndex::kMissionList];
        StartSequence(MoveMenu(missions, 0.0f, kMissionsClosedY, kMissionsSlideSec, false));
        Report("panelClose", *missions);
    }
}

void GUIManager::AuidoTriggerer(Renderer* audioButton) {
    if (!shopHidden) {
        return;
    }
    MusicManager& music = *MusicManager::Instance();
    if (audioEnabled) {
        music.setMusicVolume(0.0f);
        audioButton->texture = menuTextures[MenuTextureIndex::kSoundOff];
        audioEnabled = false;
    } else {
        music.setMusicVolume(1.0f);
        audioButton->texture = menuTextures[MenuTextureIndex::kSoundOn];
        audioEnabled = true;
    }
    music.checkVolumeButtons();
}

void GUIManager::StartToPlay() {
    // Decide first: a refused tap leaves the touch-to-play object where it is, so the player can
    // always tap again once the panel in the way is closed.
    if (!mainMissionHidden || !shopHidden || !aboutHidden || !areYouSureHidden || starting) {
        Report("startRefused", *mainMenuElements[MainMenuIndex::kTouchToPlay]);
        return;
    }
    mainMenuElements[MainMenuIndex::kTouchToPlay]->SetActive(false);
    // Stays set until QuitToMain clears it, so a second call cannot start the pilot's animation
    // again.
    starting = true;
    if (SaveManager::GetRevive() >= 1) {
        mainGUIElements[MainGuiIndex::kStoredRevive]->SetActive(true);
    }
    SceneObject* top = mainMenuElements[MainMenuIndex::kTopPanel];
    // A top panel that is already closed is switched off at once; an open one has to slide away
    // and fade its overlay first.
    if (mainMenuTopHidden) {
        top->SetActive(false);
    } else {
        mainMenuTopHidden = true;
        StartSequence(FadeScreen(kTopSlideSec, 0.0f));
        StartSequence(MoveMenu(top, 0.0f, kTopClosedY, kTopSlideSec, true));
    }
    // Enabling the pilot's controller plays its start animation from the beginning; its end event
    // (ChangeAvatar::change) starts the run.
    SceneObject* pilot = GetScene().Find("TavrinelStart");
    Animator* animation = pilot->GetComponent<Animator>();
    animation->SetEnabled(true);
    animation->PlayDefault();
    Report("pilotStart", *pilot);
    // Opening a menu panel leaves the volume at 0, so it has to be raised before the music
    // restarts.
    ChangeMusicVolume(1.0f);
    RestartMusic();
}

// A coroutine: the five seconds suspend only this sequence. The player's flag is set before the
// generator is called, so code run by that call already sees it as true.
Sequence GUIManager::GenerateObstacles() {
    co_await WaitSeconds{5.0};
    PlayerManager::Instance()->firstObstacleGenerated = true;
    GetLog().Info("Obstacle generated.");
    LevelGenerator::Instance()->GenerateObstacles();
}

} // namespace dw
