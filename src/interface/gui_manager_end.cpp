#include "interface/gui_manager.h"
#include "level/level_generator.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "services/kestrune_event_manager.h"

#include <cstdint>
#include <string>

namespace dw {

Sequence GUIManager::ShowRevive() {
    constexpr float kShownY = -29.5f;
    constexpr float kHiddenY = -45.0f;
    constexpr float kSlideSec = 0.4f;
    constexpr double kWindowSec = 3.0;
    SceneObject* prompt = startPowerUps[StartPowerUpIndex::kRevivePrompt];
    const float x = prompt->LocalPosition().x;
    // Only a press on this prompt counts: a choice left from an earlier press would revive (and spend
    // a revive) without the player asking.
    reviveActivated = false;
    Report("revivePrompt", *prompt);
    StartSequence(MoveMenu(prompt, x, kShownY, kSlideSec, false));

    // Every frame counts, with no pause check: a crashed run cannot be paused. The waits after a press
    // do not count.
    double elapsed = 0.0;
    do {
        elapsed += GetScene().GetTime().DeltaTime();
        if (reviveActivated) {
            co_await WaitSeconds{0.2};
            StartSequence(MoveMenu(prompt, x, kHiddenY, kSlideSec, false));
            co_await WaitSeconds{0.5};
            Report("reviveAccepted", *prompt);
            LevelManager::Instance()->Revive();
            reviveActivated = false;
            // The prompt is done once its revive is taken: a later press in what is left of the window
            // would start a second revive and spend a second one.
            co_return;
        }
        co_await WaitFrame{};
    } while (elapsed <= kWindowSec);

    Report("reviveExpired", *prompt);
    StartSequence(MoveMenu(prompt, x, kHiddenY, kSlideSec, false));
    co_await WaitSeconds{0.5};
    ShowEnd();
}

void GUIManager::ShowEnd() {
    if (endScreenShown_) {
        // A second end screen in one run (a second slow-down reaching its end) must not bank the
        // run's coins again; the end screen that is up stays as it is.
        GetLog().Warning("End screen already shown for this run; its coins are not banked again");
        Report("endScreenRepeat", *finishMenu);
        return;
    }
    endScreenShown_ = true;
    ChangeMusicVolume(0.0f);
    MissionManager::Instance()->Save();
    finishMenu->SetActive(true);
    finishMenuTop->SetActive(true);

    const std::int32_t distance = LevelGenerator::Instance()->WholeMetres();
    const std::int32_t coins = LevelManager::Instance()->Coins();
    Report("endScreen", *finishMenu, distance);
    finishTexts[FinishTextIndex::kDistance]->text = std::to_string(distance) + "M";
    finishTexts[FinishTextIndex::kCoins]->text = std::to_string(coins);
    if (distance > SaveManager::GetBestDistance()) {
        SaveManager::SetBestDistance(distance);
        Report("bestDistance", *finishMenu, distance);
    }
    SaveManager::SetCoins(SaturatingAdd(SaveManager::GetCoins(), coins));
    Report("bank", *finishMenu, coins);
    if (KestruneEventManager* analytics = KestruneEventManager::Instance()) {
        analytics->SendEarnVirtualCurrency();
    }

    StartSequence(FadeScreen(0.4f, 0.7f));
    StartSequence(MoveMenu(finishMenu, 0.0f, 67.0f, 0.55f, false));
    StartSequence(MoveMenu(finishMenuTop, 0.0f, -37.0f, 0.55f, false));
}

} // namespace dw
