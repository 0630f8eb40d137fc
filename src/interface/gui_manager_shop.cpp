#include "interface/gui_manager.h"
#include "platform/scene.h"
#include "progress/save_manager.h"

#include <cstddef>

namespace dw {

void GUIManager::ShowStartPowerUps() {
    const bool offered[] = {SaveManager::GetExtraSpeed() > 0, SaveManager::GetShield() > 0,
                            SaveManager::GetSonicWave() > 0};
    // x of the first, second and third offered button, by the number of buttons offered.
    constexpr float kOfferX[4][3] = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-7.5f, 7.5f, 0.0f}, {-15.0f, 0.0f, 15.0f}};
    constexpr float kOfferY = -40.0f;
    std::size_t count = 0;
    for (const bool isOffered : offered) {
        count += isOffered ? 1 : 0;
    }
    std::size_t place = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (!offered[k]) {
            continue;
        }
        SceneObject* button = startPowerUps[k];
        button->SetLocalPosition(Vec3{kOfferX[count][place], kOfferY, 0.0f}, Motion::Teleport);
        button->SetActive(true);
        ++place;
    }
    GetScene().Events().Emit("offer", "interface", "StartPowerUps", static_cast<double>(count));
    StartSequence(MovePowerUpSelection(offered[0], offered[1], offered[2]), "MovePowerUpSelection");
}

Sequence GUIManager::MovePowerUpSelection(bool speed, bool shield, bool sonic) {
    constexpr float kSlideSec = 0.4f;
    const bool offered[] = {speed, shield, sonic};
    const auto slideOffered = [this, &offered](float y, bool hide) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (offered[k]) {
                SceneObject* button = startPowerUps[k];
                StartSequence(MoveMenu(button, button->LocalPosition().x, y, kSlideSec, hide));
            }
        }
    };

    co_await WaitSeconds{0.5};
    slideOffered(-28.5f, false);

    // The offer window: 3 s of unpaused time, left early when a power-up is taken.
    double elapsed = 0.0;
    bool taken = false;
    while (elapsed <= 3.0) {
        if (!showPause) {
            elapsed += GetScene().GetTime().DeltaTime();
        }
        if (startPowerAct) {
            taken = true;
            break;
        }
        co_await WaitFrame{};
    }
    if (!taken) {
        slideOffered(-45.0f, true);
        co_return;
    }
    co_await WaitSeconds{0.1};
    slideOffered(-40.0f, true);
    co_await PauseAwareWait(0.5, &showPause);
    startPowerAct = false;
}

} // namespace dw
