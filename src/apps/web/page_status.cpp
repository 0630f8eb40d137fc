#include "apps/web/page_status.h"

#include "content/scene_layers.h"
#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "platform/trigger_system.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

namespace dw {

namespace {

// The page's script answers these; without it (a page of someone else's) they do nothing.
EM_JS(void, dw_page_report, (const char* json), {
    if (Module.onGameStatus) {
        Module.onGameStatus(JSON.parse(UTF8ToString(json)));
    }
});

EM_JS(void, dw_page_fault, (const char* message), {
    if (Module.onGameFault) {
        Module.onGameFault(UTF8ToString(message));
    }
});

std::vector<const Collider*> FindButtons(Scene& scene) {
    std::vector<const Collider*> buttons;
    for (const auto& object : scene.Objects()) {
        const Collider* collider = object->GetComponent<Collider>();
        if (collider != nullptr && collider->layer == SceneLayers::kButton) {
            buttons.push_back(collider);
        }
    }
    return buttons;
}

// The centre of every live button, by name, in canvas pixels from the top left.
nlohmann::json LiveButtons(Scene& scene, const std::vector<const Collider*>& buttons) {
    nlohmann::json live = nlohmann::json::object();
    const Screen& screen = scene.GetScreen();
    for (const Collider* button : buttons) {
        if (button->IsLive()) {
            const Vec2 point = TriggerSystem::WorldToScreen(scene.GetCamera(), screen, button->WorldCenter());
            live[button->Object().Name()] = {point.x, static_cast<float>(screen.height) - point.y};
        }
    }
    return live;
}

} // namespace

void PageStatus::Waiting() {
    dw_page_report(R"({"waiting":"landscape"})");
}

void PageStatus::Frame(Scene& scene, std::uint64_t frame) {
    if (!buttonsFound_) {
        buttons_ = FindButtons(scene);
        buttonsFound_ = true;
    }
    nlohmann::json events = nlohmann::json::array();
    for (const GameEvent& event : scene.Events().Frame()) {
        events.push_back(event.ev);
    }
    const nlohmann::json status = {
        {"frame", frame},
        {"state", LevelManager::Instance()->StateWord()},
        {"subY", PlayerManager::Instance()->Object().Position().y},
        {"events", std::move(events)},
        {"buttons", LiveButtons(scene, buttons_)},
        {"buttonsReady", GUIManager::Instance()->canClick},
        {"screen", {scene.GetScreen().width, scene.GetScreen().height}},
        {"fittedHalfWidth", ResolutionManager::Instance()->cameraHorizontalExtent},
    };
    dw_page_report(status.dump().c_str());
}

void PageStatus::Fault(const std::string& message) {
    dw_page_fault(message.c_str());
}

} // namespace dw
