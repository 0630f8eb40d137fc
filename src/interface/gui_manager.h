#pragma once

#include "platform/component.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/singleton.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw {

class AdRequests;

/// Indices of GUIManager::mainMenuElements.
struct MainMenuIndex {
    /// Handed to screen fitting as the logo.
    static constexpr std::size_t kLogo = 0;
    /// The top panel: slides open and closed; hidden while the shop, about or quit panel is open.
    static constexpr std::size_t kTopPanel = 1;
    static constexpr std::size_t kShop = 2;
    static constexpr std::size_t kMissionList = 3;
    /// The arrow button that opens and closes the top panel.
    static constexpr std::size_t kArrow = 4;
    /// 5 to 7 are held by the layout and used by no operation.
    static constexpr std::size_t kAbout = 8;
    static constexpr std::size_t kAreYouSure = 9;
    /// The touch-to-play object ("PlayTriggerer").
    static constexpr std::size_t kTouchToPlay = 10;
    /// Handed to screen fitting as the hangar sub-object.
    static constexpr std::size_t kHangarSub = 11;
    static constexpr std::size_t kCount = 12;
};

/// Indices of GUIManager::menuTextures.
struct MenuTextureIndex {
    static constexpr std::size_t kArrowClosed = 0;
    static constexpr std::size_t kArrowOpen = 1;
    static constexpr std::size_t kSoundOn = 2;
    static constexpr std::size_t kSoundOff = 3;
};

/// Indices of GUIManager::startPowerUps: the three start offer buttons, then the revive prompt.
struct StartPowerUpIndex {
    static constexpr std::size_t kExtraSpeed = 0;
    static constexpr std::size_t kShield = 1;
    static constexpr std::size_t kSonicWave = 2;
    static constexpr std::size_t kRevivePrompt = 3;
};

/// Indices of GUIManager::mainGUIElements.
struct MainGuiIndex {
    static constexpr std::size_t kHud = 0;
    /// The run holds a revive picked up during play.
    static constexpr std::size_t kPickedRevive = 1;
    /// A revive bought in the shop is available for this run.
    static constexpr std::size_t kStoredRevive = 2;
};

/// Indices of GUIManager::pauseElements.
struct PauseIndex {
    /// Activated when the game first pauses; holds the two halves.
    static constexpr std::size_t kRoot = 0;
    static constexpr std::size_t kUpper = 1;
    static constexpr std::size_t kLower = 2;
};

/// Indices of GUIManager::guiTexts, the HUD counters.
struct HudTextIndex {
    static constexpr std::size_t kCoins = 0;
    static constexpr std::size_t kDistance = 1;
};

/// Indices of GUIManager::finishTexts, the end screen's figures.
struct FinishTextIndex {
    static constexpr std::size_t kDistance = 0;
    static constexpr std::size_t kCoins = 1;
};

/// Indices of GUIManager::shopPrices (and the power-ups of the shop's rows).
struct ShopItemIndex {
    static constexpr std::size_t kExtraSpeed = 0;
    static constexpr std::size_t kShield = 1;
    static constexpr std::size_t kSonicWave = 2;
    static constexpr std::size_t kRevive = 3;
    static constexpr std::size_t kCount = 4;
    /// Index in shopTexts of the coin balance, and of an item's stock and price labels.
    static constexpr std::size_t kBalanceText = 0;
    static constexpr std::size_t StockText(std::size_t item) { return 1 + 2 * item; }
    static constexpr std::size_t PriceText(std::size_t item) { return 2 + 2 * item; }
};

/// Owns the interface panels: the main menu, the touch-to-play object, the HUD, the pause menu, the
/// revive prompt, the end screen, the shop, the start power-up offer and the mission-complete notices.
/// Panels are opened and closed by sliding them (MoveMenu); the overlay behind them is faded. Button
/// presses reach it from InputManager as ButtonDown and ButtonUp; the released object's name selects the
/// action from one table.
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
    /// Art names, indexed by MenuTextureIndex.
    std::array<std::string, 4> menuTextures;
    /// Indexed by MainMenuIndex.
    std::array<SceneObject*, MainMenuIndex::kCount> mainMenuElements{};
    /// The coin balance, then the stock and price of each shop item (ShopItemIndex).
    std::array<TextLabel*, 9> shopTexts{};
    /// Prices in coins, indexed by ShopItemIndex; the scene sets them above 0.
    std::array<std::int32_t, ShopItemIndex::kCount> shopPrices{};
    std::vector<SceneObject*> shopElements;
    /// Indexed by StartPowerUpIndex.
    std::array<SceneObject*, 4> startPowerUps{};
    /// HUD coin and distance counters (HudTextIndex).
    std::array<TextLabel*, 2> guiTexts{};
    /// Indexed by MainGuiIndex.
    std::array<SceneObject*, 3> mainGUIElements{};
    /// Indexed by PauseIndex.
    std::array<SceneObject*, 3> pauseElements{};
    SceneObject* finishMenu = nullptr;
    SceneObject* finishMenuTop = nullptr;
    /// End-screen distance and coins (FinishTextIndex).
    std::array<TextLabel*, 2> finishTexts{};
    /// The three mission-complete notice slots; each has a child "Text" with the notice's label.
    std::array<SceneObject*, 3> missionNotification{};
    /// Mission descriptions and progress, three labels per mission.
    std::array<TextLabel*, 9> missionTexts{};
    std::array<TextLabel*, 9> missionStatus{};
    /// The about panel's analytics button label: shows whether events are recorded.
    TextLabel* analyticsSetting = nullptr;
    /// The advertising service, when the scene has one (see AdRequests).
    AdRequests* adRequests = nullptr;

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
    /// Refreshes the HUD counters while a run is on screen and not paused, then answers the Escape key
    /// (Back), the pause key (PauseKey) and a lost window focus (the run pauses).
    void Tick(float dtSec) override;

    // Buttons (gui_manager_buttons.cpp).

    /// A press landed on `button`: it shrinks to 0.8 of its own size, unless a slide runs.
    void ButtonDown(SceneObject& button);
    /// The press on `button` ended: it gets its own size back, and unless a slide runs its action runs,
    /// chosen by the object's name, or the button's own (see HasAction).
    void ButtonUp(SceneObject& button);
    /// True for the name of a button that has an action in the interface's table. A button with another
    /// name carries its own action: its components get the message "Pressed" on its release.
    static bool HasAction(std::string_view name);
    /// True while the advertising service has an ad on the screen.
    bool IsAdShowing() const;
    /// The back key: in a run it pauses (and resumes a paused run), on the end screen it goes home, in a
    /// main-menu panel it closes that panel, and on the bare main menu it asks before quitting.
    void Back();
    /// The pause key (the gamepad's Start): pauses a run on the screen, and resumes it when paused;
    /// nothing on the main menu or the end screen.
    void PauseKey();

    // Panels and slides (gui_manager.cpp, gui_manager_menu.cpp).

    /// Slides `panel` to local (endPosX, endPosY) in `time` seconds, keeping its z; deactivates it at the
    /// end when `hide`. Presses are refused while it runs.
    Sequence MoveMenu(SceneObject* panel, float endPosX, float endPosY, float time, bool hide);
    /// Fades the overlay's alpha to `to` in `time` seconds, keeping its colour.
    Sequence FadeScreen(float time, float to);
    /// Hands the layout objects, the hangar and the hangar sub-object to screen fitting.
    void SetLevelResolution();
    /// Sets an object's active flag.
    void EnableDisable(SceneObject* what, bool activate);
    /// Opens or closes the quit question.
    void TriggerAreYouSure();
    /// Opens (with fresh texts) or closes the shop.
    void TriggerShop();
    /// Opens (showing the analytics setting) or closes the about panel.
    void TriggerAboutUs();
    /// The about panel's analytics button: switches recording off or on, saved for later launches.
    /// Refused with a log line when this launch has no analytics (--no-analytics).
    void ToggleAnalytics();
    /// Opens or closes the mission list; only while the shop is closed.
    void TriggerMainMissionList();
    /// Opens the top panel, or closes the mission list when it is open, or else the top panel. `arrow`
    /// gets the picture of the top panel's state.
    void MainMenuArrowTrigger(Renderer* arrow);
    /// Switches the music setting off or on; only while the shop is closed.
    void AuidoTriggerer(Renderer* audioButton);
    /// Leaves the main menu and starts the pilot's start animation, whose end starts the run. Refused
    /// (the touch-to-play object stays) while a main-menu panel is open or a start is already on.
    void StartToPlay();
    /// Waits 5 s, then brings in the first obstacle group.
    Sequence GenerateObstacles();

    // Pause, retry and home (gui_manager_pause.cpp).

    /// Opens the pause menu and pauses the run. Refused after a crash, while the pause menu is up or
    /// still closing, and while a retry or a return home swaps the scene.
    void Pause();
    /// The player has left the game (the window lost its focus, the page was hidden): a run on screen
    /// pauses, so the player comes back to the pause menu rather than to a wreck.
    void PlayerLeft();
    /// Closes the pause menu; the run goes on 0.6 s after the call.
    Sequence Resume();
    /// "Retry": shows an interstitial when the advertising service has one; otherwise the run restarts
    /// at once through RestartGame.
    Sequence ShowAds();
    /// Restarts the run behind the overlay (after an interstitial, or at once without one).
    void RestartGame();
    /// Swaps to a fresh run behind an opaque overlay.
    Sequence Restart();
    /// Swaps back to the main menu behind an opaque overlay.
    Sequence QuitToMain();

    // HUD, revive prompt, end screen and missions (gui_manager_hud.cpp, gui_manager_end.cpp).

    /// Sets `target` to `data` with leading zeros up to `digitNumbers` characters.
    void DisplayStat(TextLabel* target, std::int32_t data, std::int32_t digitNumbers);
    /// Shows the stored best distance on the main menu, e.g. "250M".
    void UpdateBestDistance();
    /// Brings the HUD up for a run: the revive markers show what this run holds, and the touch-to-play
    /// object goes (the level's reset brings it back on a retry, where it must not start a second run).
    void ActivateMainGUI();
    void DeactivateMainGUI();
    /// Resets the arrow picture and shows the main-menu top panel.
    void ActivateMainMenu();
    void DeactivateMainMenu();
    /// Shows the marker of a revive picked up in this run.
    void RevivePicked();
    /// Hides the picked-up revive marker (0) or the stored revive marker (1).
    void DisableReviveGUI(std::int32_t num);
    /// Same as pressing "ReviveActivation": accepts the revive prompt that is up.
    void ActivateRevive();
    /// The revive prompt after a crash, run on the level scroller's object: slides the prompt in and
    /// waits 3 s of frame time for ActivateRevive (a choice left from before the prompt does not count);
    /// accepted, the prompt slides away and the revive starts 0.7 s after the press; run out, the prompt
    /// slides away and the end screen opens 0.5 s later.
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

    // Shop and start power-ups (gui_manager_shop.cpp).

    /// Writes the balance and every item's price and stock into the shop's labels.
    void UpdateShop();
    /// Waits 2 s, then refreshes the shop's labels (after a rewarded video).
    Sequence UpdateShopText();
    /// Adds a rewarded video's coins, rounded half to even, to the balance.
    void RewardCoin(double amount);
    /// Buys one of the item for its price when the balance covers it; otherwise changes nothing.
    void BuySpeed();
    void BuyShield();
    void BuySonicWave();
    void BuyRevive();
    /// Takes a stocked start power-up from the offer. Refused (the stock kept) while paused, after one
    /// was taken from this offer, and when the effect cannot take hold now (controls not yet on, the
    /// same effect already running).
    void ActivateSpeed();
    void ActivateShield();
    void ActivateSonicWave();
    /// Offers each stocked start power-up (Extra Speed, Shield, Sonic Wave) for the first seconds of a run.
    void ShowStartPowerUps();
    /// Slides the offered start buttons in, waits up to 3 s of unpaused time for a choice, slides them out.
    Sequence MovePowerUpSelection(bool speed, bool shield, bool sonic);

  private:
    /// Opens (with the music down) or closes the shop, the about panel or the quit question, sliding
    /// mainMenuElements[index] and flipping its `hidden` flag; the top panel shows while it is closed.
    void ToggleMenuPanel(std::size_t index, bool& hidden);
    /// Writes whether analytics records into the about panel's button.
    void ShowAnalyticsSetting();
    void Buy(std::size_t item);
    void ActivateStartPowerUp(std::size_t item);
    /// Ends a start offer that is still running and puts its buttons away (a retry or a return home).
    void EndStartOffer();
    /// Slides the pause menu's halves or the end screen out, whichever is up.
    void SlideOutRunMenus();
    /// Puts the pilot figures back as they are on the main menu.
    void ResetPilots();
    /// True while a retry or a return home swaps the scene.
    bool IsSwappingScene() const;
    /// The music follows the menus and runs; a scene without a music manager has none to follow.
    void ChangeMusicVolume(float value);
    void RestartMusic();
    void StopMusic();
    /// Emits the interface event `ev` about `panel`.
    void Report(std::string_view ev, const SceneObject& panel, double value = 0.0);

    bool endScreenShown_ = false;
    /// Buttons shrunk by a press, with the scale each had before it.
    std::vector<std::pair<SceneObject*, Vec3>> pressedScales_;
};

} // namespace dw
