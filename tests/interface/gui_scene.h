/*
 * Builds the interface the GUI tests share: a scene, a runner to step it and a GUIManager whose
 * object lists are filled by hand with named objects at their resting places. The constructor only
 * wires things up, so a test can add managers or saved data before it steps the first frame.
 * Resting positions, colours and textures are starting values that tests compare with later.
 */
#pragma once

#include "backend/headless/headless_backend.h"
#include "interface/gui_manager.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"

#include <string>

namespace dw {

/// A scene with a GUIManager whose lists hold the objects and labels the HUD, the mission panel, the
/// notices, the start offer, the revive prompt and the end screen use. Nothing has run yet.
struct GuiScene {
    explicit GuiScene(const std::string& prefsFolder)
        : scene(SceneConfig{1, prefsFolder}), runner(scene), guiObject(scene.CreateObject("GUI")),
          gui(guiObject.AddComponent<GUIManager>()) {
        gui.bestDist = &Label("BestDistance");
        // Order matters, since textures are picked by index: entry 0 is the closed arrow that the
        // main menu shows when it is opened.
        gui.menuTextures = {"arrow_closed", "arrow_open", "sound_on", "sound_off"};
        for (std::size_t k = 0; k < gui.mainMenuElements.size(); ++k) {
            gui.mainMenuElements[k] =
                &scene.CreateObject("MainMenu" + std::to_string(k), "Untagged", &guiObject);
        }
        gui.mainMenuElements[4]->AddComponent<Renderer>().texture = "arrow_open";
        for (std::size_t k = 0; k < gui.guiTexts.size(); ++k) {
            gui.guiTexts[k] = &Label("HudText" + std::to_string(k));
        }
        for (std::size_t k = 0; k < gui.mainGUIElements.size(); ++k) {
            gui.mainGUIElements[k] =
                &scene.CreateObject("MainGui" + std::to_string(k), "Untagged", &guiObject);
            // The HUD starts hidden, so a test can see ActivateMainGUI turn it on.
            gui.mainGUIElements[k]->SetActive(false);
        }
        // Same order as startPowerUps: extra speed, shield, sonic wave and the revive prompt last,
        // at index 3.
        const char* offerNames[] = {"ExtraSpeedActivation", "ShieldActivation", "SonicWaveActivation",
                                    "Revive"};
        for (std::size_t k = 0; k < gui.startPowerUps.size(); ++k) {
            gui.startPowerUps[k] = &scene.CreateObject(offerNames[k], "Untagged", &guiObject);
            // The revive prompt keeps this x and z while it moves. The start offer replaces them
            // with its own row at depth 0.
            gui.startPowerUps[k]->SetLocalPosition(Vec3{30.0f, -45.0f, 1.0f}, Motion::Teleport);
            gui.startPowerUps[k]->SetActive(false);
        }
        for (std::size_t k = 0; k < gui.missionTexts.size(); ++k) {
            gui.missionTexts[k] = &Label("MissionText" + std::to_string(k));
            // Filled in the same loop as missionTexts, so missionStatus must have at least as many
            // entries.
            gui.missionStatus[k] = &Label("MissionStatus" + std::to_string(k));
        }
        SceneObject& overlayObject = scene.CreateObject("Overlay", "Untagged", &guiObject);
        gui.overlay = &overlayObject.AddComponent<Renderer>();
        // Three different colour values with alpha 0, so a fade that touched more than the alpha
        // would be noticed.
        gui.overlay->color = Color{0.1f, 0.2f, 0.3f, 0.0f};
        gui.finishMenu = &scene.CreateObject("FinishMenu", "Untagged", &guiObject);
        // The two end panels rest on opposite sides, this one below and the top one above, and
        // slide towards each other.
        gui.finishMenu->SetLocalPosition(Vec3{0.0f, -60.0f, 4.0f}, Motion::Teleport);
        gui.finishMenuTop = &scene.CreateObject("FinishMenuTop", "Untagged", &guiObject);
        gui.finishMenuTop->SetLocalPosition(Vec3{0.0f, 118.0f, 4.0f}, Motion::Teleport);
        for (std::size_t k = 0; k < gui.finishTexts.size(); ++k) {
            gui.finishTexts[k] =
                &scene.CreateObject("FinishText" + std::to_string(k), "Untagged", gui.finishMenu)
                     .AddComponent<TextLabel>();
        }
        gui.finishMenu->SetActive(false);
        gui.finishMenuTop->SetActive(false);
        for (std::size_t k = 0; k < gui.missionNotification.size(); ++k) {
            SceneObject& notice =
                scene.CreateObject("Notice" + std::to_string(k + 1), "Untagged", &guiObject);
            notice.SetLocalPosition(Vec3{0.0f, 38.5f, 2.0f}, Motion::Teleport);
            // The name "Text" is how NoticeLabel finds this child, so change both together.
            scene.CreateObject("Text", "Untagged", &notice).AddComponent<TextLabel>();
            gui.missionNotification[k] = &notice;
        }
    }

    TextLabel& Label(const std::string& name) {
        return scene.CreateObject(name, "Untagged", &guiObject).AddComponent<TextLabel>();
    }
    // `slot` counts from 0, although the notice objects are named from 1. It must be below the
    // number of notices, since nothing checks it here.
    TextLabel& NoticeLabel(std::size_t slot) {
        return *gui.missionNotification[slot]->Child("Text")->GetComponent<TextLabel>();
    }
    /// Runs frames for `seconds` of game time at the runner's fixed step.
    void RunSeconds(double seconds) {
        // Rounds to the nearest whole frame, so a quotient just under a whole number does not lose
        // one.
        runner.RunFrames(static_cast<std::uint64_t>(seconds / kFixedDeltaSec + 0.5));
    }

    // Members are built in this order: the runner and the GUI object need the scene, and the
    // manager needs its object.
    Scene scene;
    HeadlessRunner runner;
    SceneObject& guiObject;
    GUIManager& gui;
};

} // namespace dw
