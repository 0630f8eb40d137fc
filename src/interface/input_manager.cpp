#include "interface/input_manager.h"

#include "interface/button_reach.h"
#include "interface/focus_outline.h"
#include "interface/gui_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/player_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dw {

namespace {

/// How far a button must lie in the direction of an arrow to be its next stop, in pixels; and how
/// much a sideways pixel counts against it, so that the focus goes straight before it goes aslant.
constexpr float kMinStepPixels = 1.0f;
constexpr float kSidewaysWeight = 2.0f;

struct ArrowKey {
    Key key;
    Vec2 direction; // screen pixels, y up
};
constexpr ArrowKey kArrows[] = {{Key::Up, {0.0f, 1.0f}},
                                {Key::Down, {0.0f, -1.0f}},
                                {Key::Left, {-1.0f, 0.0f}},
                                {Key::Right, {1.0f, 0.0f}}};

float DistanceSquared(Vec2 a, Vec2 b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace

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
    GetFocusKeys();
    GetClimbKey();
    GetEnterKey();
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
    if (input.GetKeyDown(Key::Space)) {
        PressAsSpace(kSpacePointer);
    }
    if (input.GetKeyUp(Key::Space)) {
        Release(kSpacePointer);
    }
}

void InputManager::PressAsSpace(int pointer) {
    GUIManager* gui = GUIManager::Instance();
    // An ad on the screen has the keys; its buttons are pressed like any other.
    if (gui != nullptr && gui->IsAdShowing()) {
        return;
    }
    // On the main menu Space is TAP TO PLAY; anywhere else it climbs like a press on no button.
    SceneObject* play = gui != nullptr ? gui->mainMenuElements[MainMenuIndex::kTouchToPlay] : nullptr;
    const Collider* collider = play != nullptr ? play->GetComponent<Collider>() : nullptr;
    if (collider != nullptr && collider->IsLive()) {
        Remember(pointer, play);
        gui->ButtonDown(*play);
    } else {
        Remember(pointer, nullptr);
        PlayerManager::Instance()->MoveUp();
    }
}

void InputManager::GetEnterKey() {
    const Input& input = GetScene().GetInput();
    if (input.GetKeyDown(Key::Enter)) {
        Scene& scene = GetScene();
        const ButtonReach reach = focused_ != nullptr ? ReachOf(scene, *focused_, mask) : ButtonReach{};
        if (reach.IsPressable()) {
            Press(kEnterPointer, reach.point);
        } else {
            PressAsSpace(kEnterPointer);
        }
    }
    if (input.GetKeyUp(Key::Enter)) {
        Release(kEnterPointer);
    }
}

void InputManager::GetFocusKeys() {
    const Input& input = GetScene().GetInput();
    for (const ArrowKey& arrow : kArrows) {
        if (!input.GetKeyDown(arrow.key)) {
            continue;
        }
        FindPressable();
        const Collider* next = nullptr;
        if (focused_ == nullptr) {
            const Screen& screen = GetScene().GetScreen();
            next = NearestPressable(
                {0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height)});
        } else if (IsPressableNow(focused_)) {
            next = NextInDirection(arrow.direction);
        } else {
            next = NearestPressable(focusPoint_);
        }
        if (next != nullptr) {
            FocusOn(next);
        }
        break; // one step a frame
    }
    FollowFocus();
}

bool InputManager::IsPressableNow(const Collider* button) const {
    return std::any_of(pressable_.begin(), pressable_.end(),
                       [button](const Pressable& candidate) { return candidate.button == button; });
}

void InputManager::FollowFocus() {
    if (focused_ == nullptr) {
        return;
    }
    const ButtonReach reach = ReachOf(GetScene(), *focused_, mask);
    if (reach.IsPressable()) {
        focusPoint_ = reach.point;
        if (focusOutline != nullptr) {
            focusOutline->Surround(*focused_);
        }
        return;
    }
    if (focusOutline != nullptr) {
        focusOutline->Hide();
    }
    // While a panel slides, buttons are on their way: the focus waits for the slide to end.
    const GUIManager* gui = GUIManager::Instance();
    if (gui != nullptr && !gui->canClick) {
        return;
    }
    FindPressable();
    FocusOn(NearestPressable(focusPoint_));
    if (focused_ != nullptr && focusOutline != nullptr) {
        focusOutline->Surround(*focused_);
    }
}

void InputManager::FindPressable() {
    Scene& scene = GetScene();
    if (!focusableFound_) {
        // The scene makes every object before its first frame, so the buttons are found once.
        focusableFound_ = true;
        // A button is what a player sees and can press: a collider on the button layers drawn by its own
        // object (the panels' blockers catch presses but show nothing).
        for (const auto& object : scene.Objects()) {
            const Collider* collider = object->GetComponent<Collider>();
            const bool skipped =
                std::find(unfocusable.begin(), unfocusable.end(), object.get()) != unfocusable.end();
            if (collider != nullptr && (mask & LayerBit(collider->layer)) != 0 &&
                object->GetComponent<Renderer>() != nullptr && !skipped) {
                focusable_.push_back(collider);
            }
        }
        pressable_.reserve(focusable_.size());
    }
    pressable_.clear();
    for (const Collider* button : focusable_) {
        const ButtonReach reach = ReachOf(scene, *button, mask);
        if (reach.IsPressable() && button->Object().GetComponent<Renderer>()->visible) {
            pressable_.push_back({button, reach.point});
        }
    }
}

const Collider* InputManager::NearestPressable(Vec2 point) const {
    // With no point to start from, the middle of the screen.
    const Screen& screen = GetScene().GetScreen();
    const Vec2 from = point.x == 0.0f && point.y == 0.0f ? Vec2{0.5f * static_cast<float>(screen.width),
                                                                0.5f * static_cast<float>(screen.height)}
                                                         : point;
    const Collider* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Pressable& candidate : pressable_) {
        const float distance = DistanceSquared(candidate.point, from);
        if (distance < best) {
            best = distance;
            nearest = candidate.button;
        }
    }
    return nearest;
}

const Collider* InputManager::NextInDirection(Vec2 direction) const {
    const Collider* next = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Pressable& candidate : pressable_) {
        const Vec2 offset{candidate.point.x - focusPoint_.x, candidate.point.y - focusPoint_.y};
        const float along = offset.x * direction.x + offset.y * direction.y;
        const float sideways = std::fabs(offset.x * direction.y - offset.y * direction.x);
        const float score = along + kSidewaysWeight * sideways;
        if (candidate.button != focused_ && along >= kMinStepPixels && score < best) {
            best = score;
            next = candidate.button;
        }
    }
    return next;
}

void InputManager::FocusOn(const Collider* button) {
    if (button == focused_) {
        return;
    }
    focused_ = button;
    if (button == nullptr) {
        if (focusOutline != nullptr) {
            focusOutline->Hide();
        }
        GetScene().Events().Emit("focus", Object().Tag());
        return;
    }
    GetScene().Events().Emit("focus", Object().Tag(), button->Object().Name());
}

SceneObject* InputManager::FocusedButton() const {
    return focused_ != nullptr ? &focused_->Object() : nullptr;
}

void InputManager::Press(int pointer, Vec2 point) {
    Scene& scene = GetScene();
    // The mouse and the fingers take over from the keys: the focus hides until the next arrow.
    if (pointer >= kMousePointer) {
        FocusOn(nullptr);
    }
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
