#include "interface/input_manager.h"

#include "interface/gui_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "run/player_manager.h"

#include <algorithm>

namespace dw {

void InputManager::Tick(float /*dtSec*/) {
    const Input& input = GetScene().GetInput();
    // Every frame the key is held saves a screenshot (within one second they share a name); a tap that
    // went down and up between two frames saves one too.
    if (input.GetKey(Key::Z) || input.GetKeyDown(Key::Z)) {
        StartSequence(CaptureScreenshot());
    }
    // A desktop with a touch screen sends touches as well as the mouse: while
    // fingers are down they are the input, whatever `useTouch` says.
    if (useTouch || input.TouchCount() > 0) {
        GetTouches();
    } else {
        GetClicks();
    }
    GetClimbKey();
}

void InputManager::GetTouches() {
    const Input& input = GetScene().GetInput();
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (touch.beganThisFrame || touch.phase == TouchPhase::Began) {
            Press(touch.fingerId, touch.position);
        }
        if (ended) {
            Release(touch.fingerId);
        }
    }
}

void InputManager::GetClicks() {
    const Input& input = GetScene().GetInput();
    const bool down = input.GetMouseButtonDown();
    const bool up = input.GetMouseButtonUp();
    if (down && up && input.GetMouseButton()) {
        // Held now after both: the earlier press ended first, then a new one began.
        Release(kMousePointer);
        Press(kMousePointer, input.MousePosition());
        return;
    }
    if (down) {
        Press(kMousePointer, input.MousePosition());
    }
    if (up) {
        Release(kMousePointer);
    }
}

void InputManager::GetClimbKey() {
    const Input& input = GetScene().GetInput();
    GUIManager* gui = GUIManager::Instance();
    // An ad on the screen has the keys; its buttons are pressed like any other.
    if (input.GetKeyDown(Key::Space) && (gui == nullptr || !gui->IsAdShowing())) {
        // On the main menu Space is TAP TO PLAY; anywhere else it climbs like a press on no button.
        SceneObject* play = gui != nullptr ? gui->mainMenuElements[MainMenuIndex::kTouchToPlay] : nullptr;
        const Collider* collider = play != nullptr ? play->GetComponent<Collider>() : nullptr;
        if (collider != nullptr && collider->IsLive()) {
            Remember(kSpacePointer, play);
            gui->ButtonDown(*play);
        } else {
            Remember(kSpacePointer, nullptr);
            PlayerManager::Instance()->MoveUp();
        }
    }
    if (input.GetKeyUp(Key::Space)) {
        Release(kSpacePointer);
    }
}

void InputManager::Press(int pointer, Vec2 point) {
    Scene& scene = GetScene();
    hit = scene.Triggers().RayCastFromCamera(scene.GetCamera(), scene.GetScreen(), point, mask);
    if (hit) {
        SceneObject& button = hit->collider->Object();
        Remember(pointer, &button);
        GUIManager::Instance()->ButtonDown(button);
        return;
    }
    Remember(pointer, nullptr);
    PlayerManager::Instance()->MoveUp();
}

void InputManager::Release(int pointer) {
    const auto held = std::find_if(held_.begin(), held_.end(),
                                   [pointer](const auto& entry) { return entry.first == pointer; });
    SceneObject* button = held != held_.end() ? held->second : nullptr;
    if (held != held_.end()) {
        held_.erase(held);
    }
    // No new ray cast: the action goes to the button the press hit, wherever the release is.
    if (button != nullptr) {
        GUIManager::Instance()->ButtonUp(*button);
    } else {
        PlayerManager::Instance()->MoveDown();
    }
}

SceneObject* InputManager::HeldButton(int pointer) const {
    for (const auto& [id, button] : held_) {
        if (id == pointer) {
            return button;
        }
    }
    return nullptr;
}

void InputManager::Remember(int pointer, SceneObject* button) {
    for (auto& entry : held_) {
        if (entry.first == pointer) {
            entry.second = button;
            return;
        }
    }
    held_.emplace_back(pointer, button);
}

std::string InputManager::fileName(int width, int height) const {
    const std::string date = GetScene().GetApp().formatLocalTime("%Y-%m-%d-%H-%M-%S");
    return "screenshot_" + std::to_string(width) + "x" + std::to_string(height) + "_" + date + ".png";
}

Sequence InputManager::CaptureScreenshot() {
    Scene& scene = GetScene();
    lastScreenshot_ = fileName(scene.GetScreen().width, scene.GetScreen().height);
    GetLog().Error("Screenshot saved to " + lastScreenshot_);
    scene.GetApp().screenshotRequests.push_back(lastScreenshot_);
    scene.Events().Emit("screenshot", Object().Tag(), lastScreenshot_);
    co_await WaitSeconds{0.1};
}

} // namespace dw
