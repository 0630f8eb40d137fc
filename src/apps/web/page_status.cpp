/*
 * Tells the web page's script how the game stands, as JSON text passed through small JavaScript
 * functions. Frame gathers the status from the scene and its managers and sends it in one call;
 * Waiting and Fault send messages that need no scene.
 */
#include "apps/web/page_status.h"

#include "content/scene_layers.h"
#include "interface/button_reach.h"
#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

namespace dw {

namespace {

// The page's script answers these; without it (a page of someone else's) they do nothing.
EM_JS(void, dw_page_report, (const char* json), {
    if (Module.onGameStatus) {
        // UTF8ToString copies the text into a JavaScript string, so the C++ string has to live
        // only until this call returns.
        Module.onGameStatus(JSON.parse(UTF8ToString(json)));
    }
});

EM_JS(void, dw_page_fault, (const char* message), {
    if (Module.onGameFault) {
        Module.onGameFault(UTF8ToString(message));
    }
});

// The pointers belong to the scene's objects and are good only while those exist.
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

// The centre of every button that a press there reaches (live, on the screen, not covered by
// another), by name, in canvas pixels from the top left.
nlohmann::json PressableButtons(Scene& scene, const std::vector<const Collider*>& buttons) {
    // Starts as an object so that no pressable button gives {} and not null. Buttons are keyed by
    // name, so of two pressable ones with the same name the later stays.
    nlohmann::json pressable = nlohmann::json::object();
    const Screen& screen = scene.GetScreen();
    for (const Collider* button : buttons) {
        const ButtonReach reach = ReachOf(scene, *button, LayerBit(SceneLayers::kButton));
        if (reach.IsPressable()) {
            // Scene points count y from the bottom and the page from the top: on a screen 720
            // high, y 100 becomes 620. The pair is stored as an array of x and y.
            pressable[button->Object().Name()] = {reach.point.x,
                                                  static_cast<float>(screen.height) - reach.point.y};
        }
    }
    return pressable;
}

} // namespace

void PageStatus::Waiting() {
    dw_page_report(R"({"waiting":"landscape"})");
}

void PageStatus::Frame(Scene& scene, std::uint64_t frame) {
    // The search through all objects is done on the first call only, so one PageStatus has to stay
    // with one scene. Whether each button can be pressed is worked out anew every frame.
    if (!buttonsFound_) {
        buttons_ = FindButtons(scene);
        buttonsFound_ = true;
    }
    nlohmann::json events = nlohmann::json::array();
    for (const GameEvent& event : scene.Events().Frame()) {
        events.push_back(event.ev);
    }
    // The outer braces become a JSON object because each entry is a pair that starts with a
    // string; the two numbers of "screen" become an array.
    const nlohmann::json status = {
        {"frame", frame},
        {"state", LevelManager::Instance()->StateWord()},
        {"subY", PlayerManager::Instance()->Object().Position().y},
        {"events", std::move(events)},
        {"buttons", PressableButtons(scene, buttons_)},
        {"buttonsReady", GUIManager::Instance()->canClick},
        {"screen", {scene.GetScreen().width, scene.GetScreen().height}},
        {"fittedHalfWidth", ResolutionManager::Instance()->cameraHorizontalExtent},
        {"coins", SaveManager::GetCoins()},
        {"bestDistance", SaveManager::GetBestDistance()},
    };
    // The temporary string from dump lasts until the end of this statement, which is long enough
    // for the call.
    dw_page_report(status.dump().c_str());
}

void PageStatus::Fault(const std::string& message) {
    dw_page_fault(message.c_str());
}

} // namespace dw
