/*
 * Builds a headless scene with the managers of a run and wires bare interface, mission and level
 * objects into the pointers and lists those managers hold. The constructor steps no frame, so a
 * test can still change fields before the managers first run. Tests then step the runner and read
 * results from the scene's event list, which covers one frame at a time; the helpers either gather
 * names within a frame or count over many. InOrder checks a gathered list of names for a sequence.
 */
#pragma once

#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "level/power_up_main.h"
#include "level/torpedo_main.h"
#include "platform/temp_folder.h"
#include "progress/mission_manager.h"
#include "run/level_manager.h"
#include "run/submarine_scene.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// The run's manager with the real managers it calls: interface (with the
/// revive prompt and the end screen), screen fitting, missions (one coin mission counting over runs), the
/// level with a few layer pieces and empty pools, and the submarine. Nothing has run yet.
struct RunScene {
    // Members are initialised in the order of their declaration at the end of the struct, not in
    // the order written here, so moving a declaration can make one use another before it exists.
    RunScene()
        : scene(SceneConfig{7, prefs.Path()}), runner(scene),
          levelManager(scene.CreateObject("LevelManager").AddComponent<LevelManager>()), parts(scene),
          player(parts.player) {
        SceneObject& guiObject = scene.CreateObject("GUI");
        gui = &guiObject.AddComponent<GUIManager>();
        gui->bestDist = &Label(guiObject, "BestDistance");
        gui->menuTextures = {"arrow_closed", "arrow_open", "sound_on", "sound_off"};
        // These loops take their bounds from the manager's own arrays, so each slot is filled even
        // if an array changes its length.
        for (std::size_t k = 0; k < gui->mainMenuElements.size(); ++k) {
            gui->mainMenuElements[k] =
                &scene.CreateObject("MainMenu" + std::to_string(k), "Untagged", &guiObject);
        }
        // Of the main menu elements only this one is given a Renderer here, and it starts with the
        // second name of menuTextures.
        gui->mainMenuElements[4]->AddComponent<Renderer>().texture = "arrow_open";
        for (std::size_t k = 0; k < gui->guiTexts.size(); ++k) {
            gui->guiTexts[k] = &Label(guiObject, "HudText" + std::to_string(k));
        }
        for (std::size_t k = 0; k < gui->mainGUIElements.size(); ++k) {
            gui->mainGUIElements[k] =
                &scene.CreateObject("MainGui" + std::to_string(k), "Untagged", &guiObject);
            // The elements start hidden, so a test that finds one active knows that the run has
            // shown it.
            gui->mainGUIElements[k]->SetActive(false);
        }
        for (std::size_t k = 0; k < gui->startPowerUps.size(); ++k) {
            gui->startPowerUps[k] = &scene.CreateObject("Offer" + std::to_string(k), "Untagged", &guiObject);
            gui->startPowerUps[k]->SetActive(false);
        }
        // One index fills both arrays, so missionStatus must be at least as long as missionTexts.
        for (std::size_t k = 0; k < gui->missionTexts.size(); ++k) {
            gui->missionTexts[k] = &Label(guiObject, "MissionText" + std::to_string(k));
            gui->missionStatus[k] = &Label(guiObject, "MissionStatus" + std::to_string(k));
        }
        // The revive prompt and the end screen that follow a crash.
        gui->overlay = &scene.CreateObject("Overlay", "Untagged", &guiObject).AddComponent<Renderer>();
        gui->finishMenu = &scene.CreateObject("FinishMenu", "Untagged", &guiObject);
        gui->finishMenuTop = &scene.CreateObject("FinishMenuTop", "Untagged", &guiObject);
        for (std::size_t k = 0; k < gui->finishTexts.size(); ++k) {
            // The labels are children of the finish menu, not direct children of the GUI object
            // like the other labels.
            gui->finishTexts[k] = &Label(*gui->finishMenu, "FinishText" + std::to_string(k));
        }
        gui->finishMenu->SetActive(false);
        gui->finishMenuTop->SetActive(false);
        for (std::size_t k = 0; k < gui->missionNotification.size(); ++k) {
            SceneObject& notice = scene.CreateObject("Notice" + std::to_string(k), "Untagged", &guiObject);
            // The text sits on a child object; the manager is handed just the notice and has to
            // reach the label through it.
            scene.CreateObject("Text", "Untagged", &notice).AddComponent<TextLabel>();
            gui->missionNotification[k] = &notice;
        }

        scene.CreateObject("Resolution").AddComponent<ResolutionManager>();
        missions = &scene.CreateObject("Missions").AddComponent<MissionManager>();
        MissionTemplate coins;
        coins.name = "coins";
        coins.missionType = MissionType::Coin;
        coins.goalType = GoalType::InMultipleRun;
        coins.description = "Collect 1000 coins";
        coins.valueA = 1000;
        // This template sets neither missionType nor goalType, so both keep the defaults of
        // MissionTemplate.
        MissionTemplate far;
        far.name = "far";
        far.description = "Reach 100000 m";
        far.valueA = 100000;
        // The last three entries are copies of one template and share its name, so a lookup by
        // name cannot tell them apart.
        missions->missions = {coins, far, far, far};

        level = &scene.CreateObject("Level").AddComponent<LevelGenerator>();
        level->hangar = &scene.CreateObject("Hangar");
        level->sand = &scene.CreateObject("Sand").AddComponent<Renderer>();
        level->torpedoMain = &scene.CreateObject("Torpedoes").AddComponent<TorpedoMain>();
        level->powerUpMain = &scene.CreateObject("PowerUps").AddComponent<PowerUpMain>();
        const char* tags[] = {"SecondLayer", "ThirdLayer", "FourthLayer"};
        // Runs parallel to tags: index t picks both the tag of a piece and the list it joins, so
        // the two arrays must keep the same order.
        std::vector<SceneObject*>* lists[] = {&level->secondLayer, &level->thirdLayer, &level->fourthLayer};
        for (std::size_t t = 0; t < 3; ++t) {
            for (int i = 0; i < 3; ++i) {
                // Gives SecondLayer0 to SecondLayer2 and likewise for the other two layers, nine
                // inactive pieces in all.
                SceneObject& piece = scene.CreateObject(std::string(tags[t]) + std::to_string(i), tags[t]);
                piece.SetPosition(Vec3{125.0f, 0.0f, 1.0f}, Motion::Teleport);
                piece.SetActive(false);
                lists[t]->push_back(&piece);
            }
        }
    }

    TextLabel& Label(SceneObject& parent, const std::string& name) {
        return scene.CreateObject(name, "Untagged", &parent).AddComponent<TextLabel>();
    }

    /// Where the current frame's event list ends; events after it are new.
    std::size_t Mark() { return scene.Events().Frame().size(); }
    /// Names of the events emitted since `mark` in the current frame.
    std::vector<std::string> EventsSince(std::size_t mark) {
        // A mark holds only within the frame it was taken in. With a mark of 3 and five events,
        // the entries 3 and 4 are returned; a mark at the end gives an empty list.
        std::vector<std::string> names;
        const std::vector<GameEvent>& frame = scene.Events().Frame();
        for (std::size_t i = mark; i < frame.size(); ++i) {
            names.emplace_back(frame[i].ev);
        }
        return names;
    }
    /// Pauses the way the interface does: the submarine's flag, then the run.
    void Pause() {
        player.Pause();
        levelManager.PauseGame();
    }
    /// Counts the events `ev` with tag `tag` over `frames` frames.
    int CountOver(int frames, std::string_view ev, std::string_view tag) {
        int count = 0;
        for (int f = 0; f < frames; ++f) {
            // The list is read after each step, because it covers a single frame; reading it after
            // the loop would miss the earlier frames. Several matches in one frame each count.
            runner.Step();
            for (const GameEvent& e : scene.Events().Frame()) {
                count += (e.ev == ev && e.tag == tag) ? 1 : 0;
            }
        }
        return count;
    }

    // Declared before the scene because the scene's configuration needs its path; it is therefore
    // also destroyed after the scene.
    TempFolder prefs{"dw-run-test"};
    Scene scene;
    HeadlessRunner runner;
    LevelManager& levelManager;
    // Must stay above player, which is bound to a reference held in here.
    Submarine parts;
    PlayerManager& player;
    GUIManager* gui = nullptr;
    MissionManager* missions = nullptr;
    LevelGenerator* level = nullptr;
};

/// True when every name of `expected` occurs in `seen`, each after the one before it.
inline bool InOrder(const std::vector<std::string>& seen, std::initializer_list<std::string_view> expected) {
    // Other names may lie in between. For a, b, a, c the sequence a, c is found and c, a is not;
    // an empty sequence is found in any list.
    auto at = seen.begin();
    for (std::string_view name : expected) {
        while (at != seen.end() && *at != name) {
            ++at;
        }
        if (at == seen.end()) {
            return false;
        }
        // Steps past the match, so a name expected twice needs two occurrences.
        ++at;
    }
    return true;
}

} // namespace dw
