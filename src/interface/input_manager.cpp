#include "interface/input_manager.h"

#include "platform/input.h"
#include "platform/scene.h"
#include "run/player_manager.h"

namespace dw {

void InputManager::Tick(float /*dtSec*/) {
    // A desktop with a touch screen sends touches as well as the mouse: while
    // fingers are down they are the input, whatever `useTouch` says.
    if (useTouch || GetScene().GetInput().TouchCount() > 0) {
        GetTouches();
    } else {
        GetClicks();
    }
    GetClimbKey();
}

void InputManager::GetClimbKey() {
    const Input& input = GetScene().GetInput();
    if (input.GetKeyDown(Key::Space)) {
        Press();
    } else if (input.GetKeyUp(Key::Space)) {
        Release();
    }
}

void InputManager::GetTouches() {
    const Input& input = GetScene().GetInput();
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        const TouchPhase phase = input.GetTouch(i).phase;
        if (phase == TouchPhase::Began) {
            Press();
        } else if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            Release();
        }
    }
}

void InputManager::GetClicks() {
    const Input& input = GetScene().GetInput();
    if (input.GetMouseButtonDown()) {
        Press();
    } else if (input.GetMouseButtonUp()) {
        Release();
    }
}

void InputManager::Press() {
    PlayerManager::Instance()->MoveUp();
}

void InputManager::Release() {
    PlayerManager::Instance()->MoveDown();
}

} // namespace dw
