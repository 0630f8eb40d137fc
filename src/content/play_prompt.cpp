#include "content/play_prompt.h"

#include "content/scene_layers.h"
#include "interface/change_avatar.h"
#include "interface/gui_manager.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"

#include <cstring>

namespace dw {

void PlayPrompt::Tick(float /*dtSec*/) {
    if (std::strcmp(LevelManager::Instance()->StateWord(), "menu") != 0) {
        return;
    }
    if (GetScene().GetInput().GetKeyDown(Key::Space) || PressStartsRun()) {
        StartRun(GetScene());
    }
}

bool PlayPrompt::PressStartsRun() const {
    Scene& scene = GetScene();
    const Input& input = scene.GetInput();
    const SceneObject* prompt = GUIManager::Instance()->mainMenuElements[10];
    const auto startsRun = [&](Vec2 point) {
        const auto hit = scene.Triggers().RayCastFromCamera(scene.GetCamera(), scene.GetScreen(), point,
                                                            LayerBit(SceneLayers::kButton));
        // Any other button belongs to the menu.
        return !hit || &hit->collider->Object() == prompt;
    };
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.phase == TouchPhase::Began && startsRun(touch.position)) {
            return true;
        }
    }
    return input.GetMouseButtonDown() && startsRun(input.MousePosition());
}

void PlayPrompt::StartRun(Scene& scene) {
    scene.MakeCurrent();
    // Leave the main menu as pressing play does: the prompt and the top
    // panel go, and the stored revive marker shows when there is a revive to spend.
    GUIManager& gui = *GUIManager::Instance();
    gui.mainMenuElements[10]->SetActive(false);
    gui.starting = true;
    if (SaveManager::GetRevive() >= 1) {
        gui.mainGUIElements[2]->SetActive(true);
    }
    gui.mainMenuElements[1]->SetActive(false);
    gui.mainMenuTopHidden = true;
    scene.Find("TavrinelStart")->GetComponent<ChangeAvatar>()->change();
}

} // namespace dw
