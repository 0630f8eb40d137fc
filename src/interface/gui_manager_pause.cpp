/*
 * Pauses and resumes a run, restarts it, and leaves it for the main menu. Restart and QuitToMain
 * take the same path: end the start offer, fade the overlay to opaque, slide out the open menu,
 * wait, then reset the level behind the overlay while it starts to clear. While either runs under
 * its sequence name, Pause and RestartGame do nothing. showPause tells which menu is open, and it
 * also holds back the start offer.
 */
#include "interface/ad_requests.h"
#include "interface/change_avatar.h"
#include "interface/gui_manager.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

namespace dw {

namespace {

// Keep this below kSwapSec: the overlay is opaque after 0.4 s, and the level is reset at 0.5 s,
// out of sight.
constexpr float kFadeSec = 0.4f;
constexpr float kRunMenuAlpha = 0.7f;
constexpr float kPauseSlideSec = 0.45f;
constexpr float kPauseUpperOpenY = 29.0f;
constexpr float kPauseUpperClosedY = 59.0f;
constexpr float kPauseLowerOpenY = 0.0f;
constexpr float kPauseLowerClosedY = -60.0f;
constexpr float kFinishSlideSec = 0.55f;
constexpr float kFinishClosedY = -60.0f;
constexpr float kFinishTopClosedY = 118.0f;
/// The overlay is opaque this long while the level and the submarine are reset behind it.
constexpr double kSwapSec = 0.5;

} // namespace

// Works by sequence name, so both sequences must be started under exactly these names; one started
// without its name would go unnoticed here.
bool GUIManager::IsSwappingScene() const {
    return IsSequenceRunning("Restart") || IsSequenceRunning("QuitToMain");
}

void GUIManager::Pause() {
    // The pause menu is up (or still closing) already: pausing again would leave the run going on under
    // a visible pause menu once that closing ends.
    if (PlayerManager::Instance()->Crashed() || showPause || IsSwappingScene()) {
        return;
    }
    // Player and level are paused separately, and Resume has to release both.
    PlayerManager::Instance()->Pause();
    LevelManager::Instance()->PauseGame();
    showPause = true;
    pauseElements[PauseIndex::kRoot]->SetActive(true);
    StartSequence(FadeScreen(kFadeSec, kRunMenuAlpha));
    StartSequence(MoveMenu(pauseElements[PauseIndex::kUpper], 0.0f, kPauseUpperOpenY, kPauseSlideSec, false));
    StartSequence(MoveMenu(pauseElements[PauseIndex::kLower], 0.0f, kPauseLowerOpenY, kPauseSlideSec, false));
    ChangeMusicVolume(0.0f);
    Report("panelOpen", *pauseElements[PauseIndex::kRoot]);
}

// Pauses only during a run, not on the main menu or the end screen. Pause still applies its own
// checks, so a call while already paused changes nothing.
void GUIManager::PlayerLeft() {
    if (showMainGUI && !endScreenShown_) {
        Pause();
    }
}

Sequence GUIManager::Resume() {
    StartSequence(FadeScreen(kFadeSec, 0.0f));
    StartSequence(
        MoveMenu(pauseElements[PauseIndex::kUpper], 0.0f, kPauseUpperClosedY, kPauseSlideSec, false));
    StartSequence(
        MoveMenu(pauseElements[PauseIndex::kLower], 0.0f, kPauseLowerClosedY, kPauseSlideSec, false));
    Report("panelClose", *pauseElements[PauseIndex::kRoot]);
    // Outlasts the 0.45 s slide, so the run stays paused until both halves of the menu are out of
    // the way.
    co_await WaitSeconds{0.6};
    // Cleared only after the wait: until then Pause refuses and the start offer's clock stands
    // still.
    showPause = false;
    PlayerManager::Instance()->Resume();
    LevelManager::Instance()->ResumeGame();
    ChangeMusicVolume(1.0f);
}

Sequence GUIManager::ShowAds() {
    // Without an interstitial to show, nothing would ever close one and call RestartGame: the player
    // would be left on the end screen. The run restarts at once instead.
    if (adRequests == nullptr || !adRequests->ShowAds()) {
        RestartGame();
    }
    // Nothing follows this wait, but a co_await is what makes the function a coroutine that can
    // return a Sequence.
    co_await WaitSeconds{0.01};
}

void GUIManager::RestartGame() {
    // A second call during a swap is dropped, so the level is not reset twice.
    if (IsSwappingScene()) {
        return;
    }
    GetLog().Info("************************************** Game restarted after ads.");
    StartSequence(Restart(), "Restart");
}

// Expects either the pause menu or the end screen to be open: whenever showPause is false, it is
// the finish menu that slides out. showPause is cleared at once, without Resume's delay, because
// the run is about to be replaced.
void GUIManager::SlideOutRunMenus() {
    if (showPause) {
        showPause = false;
        StartSequence(
            MoveMenu(pauseElements[PauseIndex::kUpper], 0.0f, kPauseUpperClosedY, kPauseSlideSec, false));
        StartSequence(
            MoveMenu(pauseElements[PauseIndex::kLower], 0.0f, kPauseLowerClosedY, kPauseSlideSec, false));
        Report("panelClose", *pauseElements[PauseIndex::kRoot]);
    } else {
        StartSequence(MoveMenu(finishMenu, 0.0f, kFinishClosedY, kFinishSlideSec, false));
        StartSequence(MoveMenu(finishMenuTop, 0.0f, kFinishTopClosedY, kFinishSlideSec, false));
        Report("panelClose", *finishMenu);
    }
}

Sequence GUIManager::Restart() {
    EndStartOffer();
    StartSequence(FadeScreen(kFadeSec, 1.0f));
    SlideOutRunMenus();
    co_await WaitSeconds{kSwapSec};
    StartSequence(FadeScreen(kFadeSec, 0.0f));
    mainMenuElements[MainMenuIndex::kLogo]->SetActive(false);
    // There is no co_await between starting the fade and this reset, so both happen in the same
    // step, before the overlay has had time to clear.
    LevelManager::Instance()->Restart();
    ChangeMusicVolume(1.0f);
    RestartMusic();
}

Sequence GUIManager::QuitToMain() {
    // Lets StartToPlay accept a tap again once the main menu is back.
    starting = false;
    EndStartOffer();
    StartSequence(FadeScreen(kFadeSec, 1.0f));
    SlideOutRunMenus();
    mainGUIElements[MainGuiIndex::kPickedRevive]->SetActive(false);
    mainGUIElements[MainGuiIndex::kStoredRevive]->SetActive(false);
    co_await WaitSeconds{kSwapSec};
    StartSequence(FadeScreen(kFadeSec, 0.0f));
    mainMenuElements[MainMenuIndex::kLogo]->SetActive(true);
    LevelManager::Instance()->QuitToMain();
    ResetPilots();
    ChangeMusicVolume(0.0f);
    StopMusic();
}

// Undoes the start animation: the normal pilot is hidden and the start pilot shown again. Its
// animator stays disabled until StartToPlay enables it, so the first sprite is put back by hand
// and not left at whatever the animation showed last.
void GUIManager::ResetPilots() {
    SceneObject* normal = GetScene().Find("TavrinelNormal");
    normal->GetComponent<Animator>()->SetEnabled(false);
    normal->GetComponent<SpriteRenderer>()->visible = false;
    SceneObject* start = GetScene().Find("TavrinelStart");
    start->GetComponent<Animator>()->SetEnabled(false);
    auto* figure = start->GetComponent<SpriteRenderer>();
    figure->visible = true;
    figure->sprite = start->GetComponent<ChangeAvatar>()->startSprite;
}

} // namespace dw
