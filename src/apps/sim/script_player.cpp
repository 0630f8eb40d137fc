/*
 * Walks one script with two cursors: the first feeds input events before a frame's step, the
 * second carries out starts and pickups after it. Both pass over the whole script, each skipping
 * the actions that belong to the other. A key or button command presses at once and leaves its
 * release in a pending list, which is served at the next frame ahead of new commands. Button names
 * are turned into screen points when the command is played, not when the script is loaded, and a
 * command that cannot be carried out ends in a SimError.
 */
#include "apps/sim/script_player.h"

#include "apps/sim/sim_error.h"
#include "content/pickup_contact.h"
#include "content/scene_layers.h"
#include "interface/button_reach.h"
#include "interface/quick_start.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "platform/trigger_system.h"
#include "run/level_manager.h"

#include <string>

namespace dw {

namespace {

[[noreturn]] void Fail(int line, std::uint64_t frame, const std::string& what) {
    throw SimError("input script line " + std::to_string(line) + ": frame " + std::to_string(frame) + ": " +
                   what);
}

} // namespace

ScriptPlayer::ScriptPlayer(InputScript script) : script_(std::move(script)) {}

void ScriptPlayer::Add(const InputScript& more) {
    for (const ScriptCommand& command : more.Commands()) {
        script_.Add(command);
    }
}

void ScriptPlayer::Add(ScriptCommand command) {
    // The cursors are indexes rather than iterators, so a growing command list does not invalidate
    // them.
    script_.Add(std::move(command));
}

void ScriptPlayer::BeforeFrame(Scene& scene, std::uint64_t frame) {
    scene.MakeCurrent();
    Input& input = scene.GetInput();
    // Releases go first: a key pressed by a command at frame 10 is let go at frame 11 before a
    // command of frame 11 can press it again.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->frame > frame) {
            ++it;
            continue;
        }
        if (it->mouse) {
            input.MouseButton(false, it->point);
        } else {
            input.KeyChanged(it->key, false);
        }
        // `erase` returns the element after the removed one, so the loop advances by itself only
        // when it keeps an entry.
        it = pending_.erase(it);
    }
    const auto& commands = script_.Commands();
    // The loop stops at the first command of a later frame, so the commands have to stand in frame
    // order. Testing with `<=` plays a command whose frame has already gone by now, where `==`
    // would leave the cursor stuck on it.
    for (; nextInput_ < commands.size() && commands[nextInput_].frame <= frame; ++nextInput_) {
        const ScriptCommand& command = commands[nextInput_];
        switch (command.action) {
        case ScriptAction::Press:
        case ScriptAction::Release:
            // The free point is looked up anew for the release, so it can differ from the point of
            // the press when the buttons on screen have changed.
            input.MouseButton(command.action == ScriptAction::Press, FreePoint(scene));
            break;
        case ScriptAction::Key:
            input.KeyChanged(command.key, true);
            pending_.push_back({frame + 1, false, command.key, {}});
            break;
        case ScriptAction::Button: {
            const Vec2 point = ButtonPoint(scene, command.name, command.line);
            input.MouseButton(true, point);
            // The release reuses the point of the press, so a button that moves or vanishes in
            // between neither shifts the click nor raises an error. The key is a filler here: with
            // `mouse` set it is not read.
            pending_.push_back({frame + 1, true, Key::Space, point});
            break;
        }
        // AfterFrame carries these out; this cursor still has to move past them.
        case ScriptAction::Start:
        case ScriptAction::PowerUp:
            break;
        }
    }
}

void ScriptPlayer::AfterFrame(Scene& scene, std::uint64_t frame) {
    scene.MakeCurrent();
    const auto& commands = script_.Commands();
    for (; nextEndOfFrame_ < commands.size() && commands[nextEndOfFrame_].frame <= frame; ++nextEndOfFrame_) {
        const ScriptCommand& command = commands[nextEndOfFrame_];
        // The action is tested first because QuickStart acts as well as reports: it must not run
        // for other commands.
        if (command.action == ScriptAction::Start && !QuickStart(scene)) {
            Fail(command.line, frame,
                 std::string("a run cannot start here (state ") + LevelManager::Instance()->StateWord() +
                     ", or a main-menu panel is open)");
        }
        if (command.action == ScriptAction::PowerUp && !CollectPickup(scene, command.name)) {
            Fail(command.line, frame, "the scene has no pickup named " + command.name);
        }
    }
}

Vec2 ScriptPlayer::ButtonPoint(Scene& scene, const std::string& name, int line) {
    std::string problem;
    if (const std::optional<Vec2> point = FindButtonPoint(scene, name, &problem)) {
        return *point;
    }
    Fail(line, scene.GetTime().FrameCount() + 1, problem);
}

// Returns the first pressable match in object order. `problem` starts as "no button named" and is
// overwritten by each match that cannot be pressed, so with two such buttons the reason of the
// later one remains.
std::optional<Vec2> ScriptPlayer::FindButtonPoint(Scene& scene, std::string_view name, std::string* problem) {
    // A button is an active object of that name with a live collider on the button layer; of several
    // (the pause menu and the end screen both have a "Retry"), the one a click can reach.
    if (problem != nullptr) {
        *problem = "no button named " + std::string(name);
    }
    for (const auto& object : scene.Objects()) {
        const auto* button = object->Name() == name ? object->GetComponent<Collider>() : nullptr;
        if (button == nullptr || !button->IsLive() || button->layer != SceneLayers::kButton) {
            continue;
        }
        // The press takes the ray cast a click there takes: a button that something covers is an
        // error rather than a press on what covers it.
        const ButtonReach reach = ReachOf(scene, *button, LayerBit(SceneLayers::kButton));
        if (reach.IsPressable()) {
            return reach.point;
        }
        if (problem != nullptr) {
            *problem = reach.status == ButtonReach::Status::OffScreen
                           ? "button " + std::string(name) + " is not on the screen"
                           : "button " + std::string(name) + " is covered by " +
                                 (reach.coveredBy != nullptr ? reach.coveredBy->Object().Name()
                                                             : std::string("nothing"));
        }
    }
    return std::nullopt;
}

// Tries six fixed fractions of the screen and returns the first whose ray meets no button; on a
// 1280x720 screen it begins with (640, 216).
Vec2 ScriptPlayer::FreePoint(Scene& scene) {
    const Screen& screen = scene.GetScreen();
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const Vec2 candidates[] = {{w * 0.5f, h * 0.3f}, {w * 0.3f, h * 0.5f}, {w * 0.7f, h * 0.5f},
                               {w * 0.5f, h * 0.7f}, {w * 0.1f, h * 0.1f}, {w * 0.9f, h * 0.1f}};
    for (const Vec2 point : candidates) {
        if (!scene.Triggers().RayCastFromCamera(scene.GetCamera(), screen, point,
                                                LayerBit(SceneLayers::kButton))) {
            return point;
        }
    }
    // With a button under all six points the first is returned all the same, so the caller gets a
    // point in every case.
    return candidates[0];
}

} // namespace dw
