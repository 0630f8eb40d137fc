#include "interface/gui_manager.h"
#include "level/level_generator.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"

#include <cstdint>
#include <limits>
#include <string>

namespace dw {

namespace {

/// The balance after banking a run: a corrupted, near-limit balance saturates instead of overflowing.
std::int32_t BankedBalance(std::int32_t balance, std::int32_t coins) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + coins;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum > kMax ? kMax : (sum < kMin ? kMin : sum));
}

} // namespace

Sequence GUIManager::ShowRevive() {
    constexpr float kShownY = -29.5f;
    constexpr float kHiddenY = -45.0f;
    constexpr float kSlideSec = 0.4f;
    constexpr double kWindowSec = 3.0;
    SceneObject* prompt = startPowerUps[3];
    const float x = prompt->LocalPosition().x;
    GetScene().Events().Emit("revivePrompt", "interface", prompt->Name());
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
            GetScene().Events().Emit("reviveAccepted", "interface", prompt->Name());
            LevelManager::Instance()->Revive();
            reviveActivated = false;
            // The prompt is done once its revive is taken: a later press in what is left of the window
            // would start a second revive and spend a second one.
            co_return;
        }
        co_await WaitFrame{};
    } while (elapsed <= kWindowSec);

    GetScene().Events().Emit("reviveExpired", "interface", prompt->Name());
    StartSequence(MoveMenu(prompt, x, kHiddenY, kSlideSec, false));
    co_await WaitSeconds{0.5};
    ShowEnd();
}

void GUIManager::ShowEnd() {
    if (endScreenShown_) {
        // A second end screen in one run (a second slow-down reaching its end) must not bank the
        // run's coins again; the end screen that is up stays as it is.
        GetLog().Warning("End screen already shown for this run; its coins are not banked again");
        GetScene().Events().Emit("endScreenRepeat", "interface", finishMenu->Name());
        return;
    }
    endScreenShown_ = true;
    GetScene().Events().Emit("endScreen", "interface", finishMenu->Name());
    MissionManager::Instance()->Save();
    finishMenu->SetActive(true);
    finishMenuTop->SetActive(true);

    const auto distance = static_cast<std::int32_t>(LevelGenerator::Instance()->distance);
    const std::int32_t coins = LevelManager::Instance()->Coins();
    finishTexts[0]->text = std::to_string(distance) + "M";
    finishTexts[1]->text = std::to_string(coins);
    if (distance > SaveManager::GetBestDistance()) {
        SaveManager::SetBestDistance(distance);
        GetScene().Events().Emit("bestDistance", "interface", finishMenu->Name(), distance);
    }
    SaveManager::SetCoins(BankedBalance(SaveManager::GetCoins(), coins));
    GetScene().Events().Emit("bank", "interface", finishMenu->Name(), coins);

    StartSequence(FadeScreen(0.4f, 0.7f));
    StartSequence(MoveMenu(finishMenu, 0.0f, 67.0f, 0.55f, false));
    StartSequence(MoveMenu(finishMenuTop, 0.0f, -37.0f, 0.55f, false));
}

} // namespace dw
