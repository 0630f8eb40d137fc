/*
 * Runs the interface's per-frame work and provides the slides and fades that its menus are built
 * from. Tick refreshes the HUD, then turns Escape, the pause key and a lost focus into Back,
 * PauseKey and PlayerLeft. MoveMenu and FadeScreen are sequences that advance by frame time, one
 * step a frame. MoveMenu also clears canClick when it starts and sets it when it ends, which is
 * how a moving panel holds off button presses.
 */
#include "interface/gui_manager.h"

#include "interface/ad_requests.h"
#include "interface/music_manager.h"
#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "run/level_manager.h"

#include <cstdint>

namespace dw {

void GUIManager::SceneStart() {
    if (!RegisterInstance(*this)) {
        GetLog().Info("Warning: There are more than one GUIManager at the level");
    }
}

void GUIManager::Tick(float /*dtSec*/) {
    if (showMainGUI && !showPause) {
        // The last argument is a minimum width: 37 coins show as "0037" and 37 metres as "00037",
        // while a longer number is shown whole.
        DisplayStat(guiTexts[HudTextIndex::kCoins], LevelManager::Instance()->Coins(), 4);
        DisplayStat(guiTexts[HudTextIndex::kDistance], LevelGenerator::Instance()->WholeMetres(), 5);
    }
    // An ad on the screen has the keys: Escape must not leave the screen the ad came from.
    if (GetScene().GetInput().GetKeyDown(Key::Escape) && !IsAdShowing()) {
        Back();
    }
    if (GetScene().GetInput().GetKeyDown(Key::Pause)) {
        PauseKey();
    }
    Application& app = GetScene().GetApp();
    if (app.focusLost) {
        // Cleared before the call, so one loss of focus is answered once and not again on the next
        // frame.
        app.focusLost = false;
        PlayerLeft();
    }
}

void GUIManager::PauseKey() {
    // Only a run on the screen pauses and resumes: elsewhere Back would close panels or go home.
    if (showMainGUI && !endScreenShown_) {
        Back();
    }
}

Sequence GUIManager::MoveMenu(SceneObject* panel, float endPosX, float endPosY, float time, bool hide) {
    canClick = false;
    const Vec3 start = panel->LocalPosition();
    const Vec3 end{endPosX, endPosY, start.z};
    float progress = 0.0f;
    // Progress runs from 0 to 1, so `time` must be above 0. At 0.4 s the rate is 2.5 a second, and
    // a 0.1 s frame covers a quarter of the way.
    const float rate = 1.0f / time;
    while (progress < 1.0f) {
        progress += GetScene().GetTime().DeltaTime() * rate;
        // The last step lands exactly on the end, which interpolation alone may miss by a rounding.
        panel->SetLocalPosition(progress >= 1.0f ? end : Lerp(start, end, progress));
        co_await WaitFrame{};
    }
    // The loop also waits a frame after its last step, so the panel rests at its end position for
    // that frame before it is hidden and presses count again.
    if (hide) {
        panel->SetActive(false);
    }
    canClick = true;
}

Sequence GUIManager::FadeScreen(float time, float to) {
    // Starts from the alpha the overlay has now, so a fade begun at a half-faded overlay does not
    // jump. Unlike a slide, a fade leaves canClick alone.
    const Color start = overlay->color;
    const Color end{start.r, start.g, start.b, to};
    float progress = 0.0f;
    const float rate = 1.0f / time;
    while (progress < 1.0f) {
        progress += GetScene().GetTime().DeltaTime() * rate;
        overlay->color = Lerp(start, end, progress);
        co_await WaitFrame{};
    }
}

void GUIManager::SetLevelResolution() {
    ResolutionManager::Instance()->SetResolutionSettingNew(
        scalables, shopElements, headerLefts, mainGUILefts, headerRights, mainGUIRights, backButtons,
        mainMenuElements[MainMenuIndex::kLogo], mainMenuElements[MainMenuIndex::kTouchToPlay],
        LevelGenerator::Instance()->hangar, mainMenuElements[MainMenuIndex::kHangarSub]);
}

void GUIManager::EnableDisable(SceneObject* what, bool activate) {
    what->SetActive(activate);
}

bool GUIManager::IsAdShowing() const {
    return adRequests != nullptr && adRequests->IsShowingAd();
}

void GUIManager::ChangeMusicVolume(float value) {
    if (MusicManager* music = MusicManager::Instance()) {
        music->changeVolume(value);
    }
}

void GUIManager::RestartMusic() {
    if (MusicManager* music = MusicManager::Instance()) {
        music->restart();
    }
}

void GUIManager::StopMusic() {
    if (MusicManager* music = MusicManager::Instance()) {
        music->stop();
    }
}

void GUIManager::Report(std::string_view ev, const SceneObject& panel, double value) {
    GetScene().Events().Emit(ev, "interface", panel.Name(), value);
}

} // namespace dw
