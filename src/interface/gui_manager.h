#pragma once

#include "platform/component.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/singleton.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

/// Owns the interface panels: the main menu, the touch-to-play object, the HUD, the revive prompt, the
/// end screen, the start power-up offer and the mission-complete notices. Panels are opened and closed
/// by sliding them (MoveMenu); the overlay behind them is faded.
class GUIManager : public Component, public ManagerSingleton<GUIManager> {
  public:
    /// Full-screen overlay in front of the level; its colour's alpha is faded.
    Renderer* overlay = nullptr;
    /// Layout objects handed to screen fitting.
    std::vector<SceneObject*> headerLefts;
    std::vector<SceneObject*> headerRights;
    std::vector<SceneObject*> mainGUILefts;
    std::vector<SceneObject*> mainGUIRights;
    std::vector<SceneObject*> scalables;
    std::vector<SceneObject*> backButtons;
    /// Best distance on the main menu.
    TextLabel* bestDist = nullptr;
    /// [0] arrow while the top panel is closed, [1] arrow while open, [2] sound on, [3] sound off.
    std::array<std::string, 4> menuTextures;
    /// [0] logo, [1] main-menu top panel, [2] shop, [3] mission list, [4] arrow button, [5]-[7] unused,
    /// [8] about panel, [9] quit confirmation, [10] touch-to-play object, [11] hangar sub-object.
    std::array<SceneObject*, 12> mainMenuElements{};
    /// [0] coin balance; then stock and price of Extra Speed, Shield, Sonic Wave and Revive.
    std::array<TextLabel*, 9> shopTexts{};
    /// Prices of Extra Speed, Shield, Sonic Wave and Revive.
    std::array<std::int32_t, 4> shopPrices{};
    std::vector<SceneObject*> shopElements;
    /// [0] Extra Speed, [1] Shield, [2] Sonic Wave start offer buttons, [3] revive prompt.
    std::array<SceneObject*, 4> startPowerUps{};
    /// HUD coin and distance counters.
    std::array<TextLabel*, 2> guiTexts{};
    /// [0] HUD root, [1] picked-up revive marker, [2] stored revive marker.
    std::array<SceneObject*, 3> mainGUIElements{};
    /// [0] shown when the game pauses, [1] and [2] the sliding halves of the pause menu.
    std::array<SceneObject*, 3> pauseElements{};
    SceneObject* finishMenu = nullptr;
    SceneObject* finishMenuTop = nullptr;
    /// End-screen distance and coins.
    std::array<TextLabel*, 2> finishTexts{};
    /// The three mission-complete notice slots; each has a child "Text" with the notice's label.
    std::array<SceneObject*, 3> missionNotification{};
    /// Mission descriptions and progress, three labels per mission.
    std::array<TextLabel*, 9> missionTexts{};
    std::array<TextLabel*, 9> missionStatus{};

    bool showMainGUI = false;
    bool showPause = false;
    bool mainMenuTopHidden = true;
    bool audioEnabled = true;
    bool mainMissionHidden = true;
    bool shopHidden = true;
    bool aboutHidden = true;
    bool areYouSureHidden = true;
    bool starting = false;
    bool startPowerAct = false;
    bool reviveActivated = false;
    /// False while any slide runs; gates all button presses.
    bool canClick = true;
    bool mNotification1Used = false;
    bool mNotification2Used = false;
    bool mNotification3Used = false;

    void SceneStart() override;
    /// Refreshes the HUD counters while a run is on screen and not paused.
    void Tick(float dtSec) override;

    /// Slides `panel` to local (endPosX, endPosY) in `time` seconds, keeping its z; deactivates it at the
    /// end when `hide`. Presses are refused while it runs.
    Sequence MoveMenu(SceneObject* panel, float endPosX, float endPosY, float time, bool hide);
    /// Fades the overlay's alpha to `to` in `time` seconds, keeping its colour.
    Sequence FadeScreen(float time, float to);
    /// Hands the layout objects, the hangar and the hangar sub-object to screen fitting.
    void SetLevelResolution();
    /// Sets an object's active flag.
    void EnableDisable(SceneObject* what, bool activate);

    /// Sets `target` to `data` with leading zeros up to `digitNumbers` characters.
    void DisplayStat(TextLabel* target, std::int32_t data, std::int32_t digitNumbers);
    /// Shows the stored best distance on the main menu, e.g. "250M".
    void UpdateBestDistance();
    void ActivateMainGUI();
    void DeactivateMainGUI();
    /// Resets the arrow picture and shows the main-menu top panel.
    void ActivateMainMenu();
    void DeactivateMainMenu();
    /// Shows the marker of a revive picked up in this run.
    void RevivePicked();
    /// Hides the picked-up revive marker (0) or the stored revive marker (1).
    void DisableReviveGUI(std::int32_t num);
    /// Same as pressing "ReviveActivation": accepts the revive prompt that is up (or the next one).
    void ActivateRevive();
    /// The revive prompt after a crash, run on the level scroller's object: slides the prompt in and
    /// waits 3 s of frame time for ActivateRevive (the "ReviveActivation" button); accepted, the prompt
    /// slides away and the revive starts 0.7 s after the press; run out, the prompt slides away and the
    /// end screen opens 0.5 s later.
    Sequence ShowRevive();
    /// The end of a run: commits the missions, shows the distance and coins, stores a better best
    /// distance and adds the run's coins to the balance, then brings the end screen in. Reached a second
    /// time before the next run starts, it changes nothing: a run's coins are banked once.
    void ShowEnd();
    /// True from the end screen of a run until the HUD comes up for the next run.
    bool EndScreenShown() const { return endScreenShown_; }
    /// The three slot texts, with a font size chosen by length.
    void UpdateMissionTexts(const std::string& text1, const std::string& text2, const std::string& text3);
    /// Shows "a/b" as the progress of mission slot `i` (0-2).
    void UpdateMissionStatus(std::int32_t i, std::int32_t a, std::int32_t b);
    /// Slides a mission-complete notice into the first free notice slot, holds it 2 s of unpaused time
    /// and slides it out; dropped when all three slots are busy.
    Sequence ShowMissionComplete(std::string text);

    /// Offers each stocked start power-up (Extra Speed, Shield, Sonic Wave) for the first seconds of a run.
    void ShowStartPowerUps();
    /// Slides the offered start buttons in, waits up to 3 s of unpaused time for a choice, slides them out.
    Sequence MovePowerUpSelection(bool speed, bool shield, bool sonic);

  private:
    bool endScreenShown_ = false;
};

} // namespace dw
