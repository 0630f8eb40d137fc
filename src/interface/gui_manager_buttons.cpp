/*
 * Turns button presses and the back key into interface operations. ButtonDown shrinks a button and
 * stores its own scale in pressedScales_; ButtonUp restores that scale, then looks the object's
 * name up in a constant table and runs the action found there, or broadcasts "Pressed" when the
 * name is not listed. Back picks its operation from the screen that is up instead of a name, and
 * shares the toggles and sequences the buttons use. Both paths consult canClick, so a slide in
 * progress holds off most of what they can start.
 */
#include "interface/ad_requests.h"
#include "interface/gui_manager.h"
#include "platform/log.h"
#include "platform/scene.h"

#include <algorithm>
#include <array>

namespace dw {

namespace {

constexpr float kPressedScale = 0.8f;

using ButtonAction = void (*)(GUIManager& gui, SceneObject& button);

// The action is a plain function pointer, so the table's lambdas cannot capture; the manager and
// the pressed button reach them as arguments. The names view string literals, which live as long
// as the program.
struct ButtonEntry {
    std::string_view name;
    ButtonAction action;
};

/// Every button name and its action; names compare exactly. Each toggle pair ("Quit" and
/// "BackAreYouSure", "Shop" and "Back", "AboutUs" and "BackAbout") runs one toggle.
constexpr std::array<ButtonEntry, 25> kButtons{{
    {"PauseShowButton", [](GUIManager& gui, SceneObject&) { gui.Pause(); }},
    {"Resume", [](GUIManager& gui, SceneObject&) { gui.StartSequence(gui.Resume(), "Resume"); }},
    {"Retry", [](GUIManager& gui, SceneObject&) { gui.StartSequence(gui.ShowAds(), "ShowAds"); }},
    {"Home", [](GUIManager& gui, SceneObject&) { gui.StartSequence(gui.QuitToMain(), "QuitToMain"); }},
    {"YesQuit", [](GUIManager& gui, SceneObject&) { gui.GetScene().GetApp().quitRequested = true; }},
    {"Quit", [](GUIManager& gui, SceneObject&) { gui.TriggerAreYouSure(); }},
    {"BackAreYouSure", [](GUIManager& gui, SceneObject&) { gui.TriggerAreYouSure(); }},
    {"MainArrow",
     [](GUIManager& gui, SceneObject& button) { gui.MainMenuArrowTrigger(button.GetComponent<Renderer>()); }},
    {"AudioEnabler",
     [](GUIManager& gui, SceneObject& button) { gui.AuidoTriggerer(button.GetComponent<Renderer>()); }},
    {"Missions", [](GUIManager& gui, SceneObject&) { gui.TriggerMainMissionList(); }},
    {"Shop", [](GUIManager& gui, SceneObject&) { gui.TriggerShop(); }},
    {"Back", [](GUIManager& gui, SceneObject&) { gui.TriggerShop(); }},
    {"AboutUs", [](GUIManager& gui, SceneObject&) { gui.TriggerAboutUs(); }},
    {"BackAbout", [](GUIManager& gui, SceneObject&) { gui.TriggerAboutUs(); }},
    {"AnalyticsToggle", [](GUIManager& gui, SceneObject&) { gui.ToggleAnalytics(); }},
    {"PlayTriggerer", [](GUIManager& gui, SceneObject&) { gui.StartToPlay(); }},
    {"BuySpeed", [](GUIManager& gui, SceneObject&) { gui.BuySpeed(); }},
    {"BuyShield", [](GUIManager& gui, SceneObject&) { gui.BuyShield(); }},
    {"BuyRevive", [](GUIManager& gui, SceneObject&) { gui.BuyRevive(); }},
    {"BuyAdvertisement",
     [](GUIManager& gui, SceneObject&) {
         // A scene without an advertising service and a service that returns false both end in the
         // same log line; the null test must come first.
         if (gui.adRequests == nullptr || !gui.adRequests->WatchAds()) {
             gui.GetLog().Info("No rewarded video to show.");
         }
     }},
    {"BuySonicWave", [](GUIManager& gui, SceneObject&) { gui.BuySonicWave(); }},
    {"ExtraSpeedActivation", [](GUIManager& gui, SceneObject&) { gui.ActivateSpeed(); }},
    {"ShieldActivation", [](GUIManager& gui, SceneObject&) { gui.ActivateShield(); }},
    {"SonicWaveActivation", [](GUIManager& gui, SceneObject&) { gui.ActivateSonicWave(); }},
    {"ReviveActivation", [](GUIManager& gui, SceneObject&) { gui.reviveActivated = true; }},
}};

// Returns a pointer into the constant table, or null for an unlisted name. The search stops at the
// first match, so a second entry with the same name would not be reached.
const ButtonEntry* FindButton(std::string_view name) {
    const auto found = std::find_if(kButtons.begin(), kButtons.end(),
                                    [name](const ButtonEntry& entry) { return entry.name == name; });
    return found != kButtons.end() ? &*found : nullptr;
}

} // namespace

bool GUIManager::HasAction(std::string_view name) {
    return FindButton(name) != nullptr;
}

void GUIManager::ButtonDown(SceneObject& button) {
    // A press refused here stores no scale, so its release has nothing to restore, but that
    // release still runs the action if the slide has ended by then.
    if (!canClick) {
        return;
    }
    const auto pressed = std::find_if(pressedScales_.begin(), pressedScales_.end(),
                                      [&button](const auto& entry) { return entry.first == &button; });
    // A second finger on a button that is already down keeps the size it had before the first press.
    const Vec3 own = pressed != pressedScales_.end() ? pressed->second : button.LocalScale();
    if (pressed == pressedScales_.end()) {
        pressedScales_.emplace_back(&button, own);
    }
    // Computed from the stored size, not the current one: a button of scale 1.5 goes to 1.2, and a
    // second press gives 1.2 again rather than 0.96.
    button.SetLocalScale(own * kPressedScale);
}

void GUIManager::ButtonUp(SceneObject& button) {
    // The button gets back exactly the size it had, also when a slide began or ended between the press
    // and the release: scaling back by the inverse factor would let buttons and their colliders creep.
    const auto pressed = std::find_if(pressedScales_.begin(), pressedScales_.end(),
                                      [&button](const auto& entry) { return entry.first == &button; });
    if (pressed != pressedScales_.end()) {
        button.SetLocalScale(pressed->second);
        pressedScales_.erase(pressed);
    }
    // Tested only after the scale is restored; returning earlier would leave the button shrunk
    // when a slide began during the press.
    if (!canClick) {
        Report("buttonIgnored", button);
        return;
    }
    const ButtonEntry* entry = FindButton(button.Name());
    if (entry == nullptr) {
        button.Broadcast("Pressed");
        return;
    }
    // Reported before the action runs, so the press comes ahead of any event the action itself
    // reports.
    Report("button", button);
    entry->action(*this, button);
}

void GUIManager::Back() {
    if (IsSwappingScene()) {
        return;
    }
    if (showMainGUI) {
        // ShowEnd leaves showMainGUI set, so the end screen has to be told apart before the pause
        // states; otherwise the key would reach Pause.
        if (endScreenShown_) {
            if (canClick) {
                StartSequence(QuitToMain(), "QuitToMain");
            }
        } else if (showPause) {
            // The Resume button starts its sequence under the same name, so this check refuses a
            // second one whether the button or the key started the first.
            if (canClick && !IsSequenceRunning("Resume")) {
                StartSequence(Resume(), "Resume");
            }
        } else {
            // Refused after a crash, like the pause button.
            Pause();
        }
        return;
    }
    if (starting || !canClick) {
        return;
    }
    // One panel is handled per key press, the quit question first. With only the top panel open,
    // the first press closes it and the next one asks about quitting.
    if (!areYouSureHidden) {
        TriggerAreYouSure();
    } else if (!shopHidden) {
        TriggerShop();
    } else if (!aboutHidden) {
        TriggerAboutUs();
    } else if (!mainMenuTopHidden) {
        // The arrow's renderer is passed just as a click on "MainArrow" passes it, so the arrow's
        // picture follows the panel. An open mission list is closed before the top panel, which
        // then takes another press.
        MainMenuArrowTrigger(mainMenuElements[MainMenuIndex::kArrow]->GetComponent<Renderer>());
    } else {
        TriggerAreYouSure();
    }
}

} // namespace dw
