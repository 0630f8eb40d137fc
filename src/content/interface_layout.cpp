#include "content/interface_layout.h"

#include "content/pilot_start_motion.h"
#include "content/pose_badge.h"
#include "content/scene_layers.h"
#include "content/sound_recipes.h"
#include "interface/change_avatar.h"
#include "interface/focus_outline.h"
#include "interface/gui_manager.h"
#include "interface/input_manager.h"
#include "interface/music_manager.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/player_manager.h"

#include <string>

namespace dw {

namespace {

constexpr int kPanelSorting = 100;
constexpr int kButtonSorting = 102;
constexpr int kTextSorting = 105;
/// The focus outline lies over every button and its label.
constexpr int kFocusSorting = 110;
/// How much nearer the camera a panel lies than what it is opened over, and a
/// button than its parent, so that a press takes the topmost thing under it.
constexpr float kPanelDepth = -1.0f;
constexpr float kButtonLift = -0.1f;
/// In front of the hangar and the submarine it boards.
constexpr int kPilotSorting = 22;
/// Mission and notice labels get font sizes of 14 to 24 in text units; at
/// this scale they are 2 to 3.6 world units tall.
constexpr float kTextUnitScale = 0.15f;

constexpr Color kPanelColor{0.06f, 0.16f, 0.26f, 0.97f};
constexpr Color kButtonColor{0.95f, 0.7f, 0.2f, 1.0f};
constexpr Color kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
/// White stands out from the yellow buttons and the dark panels alike.
constexpr Color kFocusColor{1.0f, 1.0f, 1.0f, 1.0f};

/// Builds interface objects under one parent at a time.
class Layout {
  public:
    explicit Layout(Scene& scene) : scene_(scene) {}

    SceneObject& Object(const char* name, SceneObject* parent, Vec3 position) {
        SceneObject& object = scene_.CreateObject(name, "Interface", parent);
        object.SetLocalPosition(position, Motion::Teleport);
        return object;
    }

    /// A panel at its closed position; its backing art is offset so that the
    /// panel shows where it should when open and is out of sight when closed.
    /// Panels lie nearer the camera than the buttons under them, and one that
    /// `blocksPresses` catches the presses on its backing (a collider with no
    /// action), so that nothing beneath it takes them.
    SceneObject& Panel(const char* name, SceneObject* parent, Vec3 closed, Vec2 artOffset, Vec2 artSize,
                       bool blocksPresses = true) {
        SceneObject& panel = Object(name, parent, {closed.x, closed.y, closed.z + kPanelDepth});
        Art(panel, "Art", artOffset, artSize, kPanelColor);
        if (blocksPresses) {
            SceneObject& blocker = Object("Blocker", &panel, {artOffset.x, artOffset.y, 0.0f});
            auto& collider = blocker.AddComponent<BoxCollider>(artSize);
            collider.layer = SceneLayers::kButton;
            collider.mask = 0;
        }
        return panel;
    }

    Renderer& Art(SceneObject& parent, const char* name, Vec2 offset, Vec2 size, Color color) {
        SceneObject& art = Object(name, &parent, {offset.x, offset.y, 0.0f});
        auto& renderer = art.AddComponent<Renderer>();
        renderer.color = color;
        renderer.size = size;
        renderer.sortingOrder = kPanelSorting;
        return renderer;
    }

    SceneObject& Button(const char* name, SceneObject* parent, Vec3 position, Vec2 size, const char* text) {
        SceneObject& button = Object(name, parent, {position.x, position.y, position.z + kButtonLift});
        auto& art = button.AddComponent<Renderer>();
        art.color = kButtonColor;
        art.size = size;
        art.sortingOrder = kButtonSorting;
        auto& collider = button.AddComponent<BoxCollider>(size);
        collider.layer = SceneLayers::kButton;
        collider.mask = 0;
        if (text[0] != '\0') {
            auto& label = button.AddComponent<TextLabel>();
            label.text = std::string(text);
            label.fontSize = size.y * 0.5f;
            label.color = Color{0.1f, 0.1f, 0.15f, 1.0f};
            label.sortingOrder = kTextSorting;
        }
        return button;
    }

    TextLabel& Label(const char* name, SceneObject* parent, Vec3 position, const char* text, float fontSize,
                     TextAlign align = TextAlign::Center) {
        SceneObject& object = Object(name, parent, position);
        auto& label = object.AddComponent<TextLabel>();
        label.text = std::string(text);
        label.fontSize = fontSize;
        label.align = align;
        label.color = kTextColor;
        label.sortingOrder = kTextSorting;
        return label;
    }

    /// A label whose font size is given in text units by the interface manager.
    TextLabel& UnitLabel(const char* name, SceneObject* parent, Vec3 position, TextAlign align) {
        TextLabel& label = Label(name, parent, position, "", 20.0f, align);
        label.Object().SetLocalScale({kTextUnitScale, kTextUnitScale, 1.0f});
        return label;
    }

  private:
    Scene& scene_;
};

/// The main menu's elements that no operation uses, held by the layout.
constexpr std::size_t kBestPanel = 5;
constexpr std::size_t kCoinPanel = 6;
constexpr std::size_t kDecor = 7;

void BuildMainMenu(Layout& ui, SceneObject& canvas, GUIManager& gui, SceneObject& hangarDock) {
    auto& e = gui.mainMenuElements;
    using M = MainMenuIndex;
    // The top panel hangs above the screen with only its arrow showing, and
    // drops 10 units when opened. The logo and the header ride on it, so they
    // leave the screen with it when a run starts.
    e[M::kTopPanel] = &ui.Object("MainMenuTop", &canvas, {0.0f, 32.0f, 0.0f});
    e[M::kLogo] = &ui.Object("Logo", e[M::kTopPanel], {10.0f, -18.0f, 0.0f});
    ui.Label("Title", e[M::kLogo], {}, "DEEPWAKE", 9.0f);
    Renderer& bar = ui.Art(*e[M::kTopPanel], "Bar", {0.0f, 9.0f}, {1.0f, 10.0f}, kPanelColor);
    gui.scalables.push_back(&bar.Object());
    const char* kTopButtons[] = {"Missions", "Shop", "AboutUs", "AudioEnabler", "Quit"};
    // The sound button shows its on/off picture instead of a word.
    const char* kTopTexts[] = {"MISSIONS", "SHOP", "ABOUT", "", "QUIT"};
    for (int i = 0; i < 5; ++i) {
        SceneObject& button =
            ui.Button(kTopButtons[i], e[M::kTopPanel], {-30.0f + 15.0f * static_cast<float>(i), 9.0f, 0.0f},
                      {13.0f, 6.0f}, kTopTexts[i]);
        if (auto* label = button.GetComponent<TextLabel>()) {
            // "MISSIONS" fits its button at this size.
            label->fontSize = 2.4f;
        }
    }
    e[M::kArrow] = &ui.Button("MainArrow", e[M::kTopPanel], {0.0f, 1.5f, 0.0f}, {8.0f, 3.0f}, "");
    gui.menuTextures = {"arrow_down", "arrow_up", "sound_on", "sound_off"};
    auto* arrow = e[M::kArrow]->GetComponent<Renderer>();
    arrow->texture = gui.menuTextures[MenuTextureIndex::kArrowClosed];
    arrow->color = Color{1.0f, 1.0f, 1.0f, 1.0f};

    // Drops from above the screen to just under the header (the best distance and the coins) when
    // opened; closed, it lies wholly above the screen.
    e[M::kMissionList] =
        &ui.Panel("MissionList", &canvas, {0.0f, -31.0f, 0.0f}, {0.0f, 80.5f}, {78.0f, 24.0f});
    e[M::kShop] = &ui.Panel("ShopPanel", &canvas, {0.0f, -94.0f, 0.0f}, {0.0f, 21.85f}, {84.0f, 56.0f});
    e[M::kAbout] = &ui.Panel("AboutPanel", &canvas, {0.0f, -94.0f, 0.0f}, {0.0f, 21.85f}, {84.0f, 56.0f});
    e[M::kAreYouSure] =
        &ui.Panel("AreYouSurePanel", &canvas, {0.0f, -94.0f, 0.0f}, {0.0f, 21.85f}, {60.0f, 30.0f});

    e[kBestPanel] = &ui.Object("BestPanel", e[M::kTopPanel], {0.0f, -1.0f, 0.0f});
    gui.headerLefts.push_back(e[kBestPanel]);
    // The header columns sit close to the arrow on narrow screens: the best
    // distance ends left of its column, the coin icon starts right of its own.
    ui.Label("BestTitle", e[kBestPanel], {-1.0f, 2.0f, 0.0f}, "BEST", 2.5f, TextAlign::Right);
    gui.bestDist =
        &ui.Label("BestDistance", e[kBestPanel], {-1.0f, -1.5f, 0.0f}, "0M", 3.0f, TextAlign::Right);
    e[kCoinPanel] = &ui.Object("CoinPanel", e[M::kTopPanel], {0.0f, -1.0f, 0.0f});
    gui.headerRights.push_back(e[kCoinPanel]);
    ui.Art(*e[kCoinPanel], "CoinIcon", {2.5f, 0.0f}, {3.0f, 3.0f}, Color{1.0f, 0.84f, 0.2f, 1.0f}).texture =
        "coin";
    e[kDecor] = &ui.Object("MenuDecor", &canvas, {0.0f, -20.0f, 0.0f});

    e[M::kTouchToPlay] =
        &ui.Button("PlayTriggerer", &canvas, {10.0f, -8.0f, 0.0f}, {44.0f, 8.0f}, "TAP TO PLAY");
    // Under the panels that open over it: the shop, the about panel and the quit question.
    e[M::kTouchToPlay]->GetComponent<Renderer>()->sortingOrder = kPanelSorting - 2;
    e[M::kTouchToPlay]->GetComponent<TextLabel>()->sortingOrder = kPanelSorting - 1;
    e[M::kHangarSub] = &hangarDock;

    // About and quit confirmation contents.
    ui.Label("AboutText", e[M::kAbout], {0.0f, 30.0f, 0.0f}, "Deepwake - steer through the deep", 3.0f);
    ui.Label("AnalyticsNote", e[M::kAbout], {0.0f, 22.0f, 0.0f},
             "Play events are kept in a file on this device only", 2.2f);
    gui.analyticsSetting =
        ui.Button("AnalyticsToggle", e[M::kAbout], {0.0f, 14.0f, 0.0f}, {32.0f, 6.0f}, "ANALYTICS: ON")
            .GetComponent<TextLabel>();
    gui.analyticsSetting->fontSize = 2.6f;
    gui.backButtons.push_back(
        &ui.Button("BackAbout", e[M::kAbout], {0.0f, 2.0f, 0.0f}, {16.0f, 6.0f}, "BACK"));
    ui.Label("AreYouSureText", e[M::kAreYouSure], {0.0f, 27.0f, 0.0f}, "Quit the game?", 3.5f);
    ui.Button("YesQuit", e[M::kAreYouSure], {-10.0f, 17.0f, 0.0f}, {16.0f, 6.0f}, "YES");
    gui.backButtons.push_back(
        &ui.Button("BackAreYouSure", e[M::kAreYouSure], {10.0f, 17.0f, 0.0f}, {16.0f, 6.0f}, "NO"));
}

void BuildShop(Layout& ui, GUIManager& gui) {
    SceneObject& shop = *gui.mainMenuElements[MainMenuIndex::kShop];
    Renderer& bar = ui.Art(shop, "Bar", {0.0f, 47.0f}, {1.0f, 6.0f}, kPanelColor);
    Renderer& header = ui.Art(shop, "Header", {0.0f, 42.0f}, {1.0f, 1.0f}, kButtonColor);
    gui.shopElements = {&bar.Object(), &header.Object()};
    gui.shopTexts[ShopItemIndex::kBalanceText] =
        &ui.Label("CoinBalance", &shop, {-2.5f, 47.0f, 0.0f}, "0", 3.5f, TextAlign::Left);
    // The balance and the prices are coins: the coin before the balance says so. The balance
    // starts right of it, so that a long one never runs over it.
    ui.Art(shop, "BalanceCoin", {-5.0f, 47.0f}, {3.0f, 3.0f}, kTextColor).texture = "coin";
    ui.Label("StockTitle", &shop, {2.0f, 39.8f, 0.0f}, "OWNED", 2.0f);
    ui.Label("PriceTitle", &shop, {14.0f, 39.8f, 0.0f}, "PRICE", 2.0f);
    const char* kBuyButtons[] = {"BuySpeed", "BuyShield", "BuySonicWave", "BuyRevive"};
    const char* kNames[] = {"EXTRA SPEED", "SHIELD", "SONIC WAVE", "REVIVE"};
    const char* kIcons[] = {"pickup_speed", "pickup_shield", "pickup_wave", "pickup_revive"};
    for (int i = 0; i < 4; ++i) {
        const float y = 35.0f - 7.0f * static_cast<float>(i);
        SceneObject& row = ui.Object("ShopRow", &shop, {0.0f, y, 0.0f});
        ui.Art(row, "Icon", {-31.5f, 0.0f}, {4.0f, 4.0f}, kTextColor).texture = kIcons[i];
        ui.Label("Name", &row, {-28.0f, 0.0f, 0.0f}, kNames[i], 2.8f, TextAlign::Left);
        gui.shopTexts[ShopItemIndex::StockText(static_cast<std::size_t>(i))] =
            &ui.Label("Stock", &row, {2.0f, 0.0f, 0.0f}, "0", 2.8f);
        gui.shopTexts[ShopItemIndex::PriceText(static_cast<std::size_t>(i))] =
            &ui.Label("Price", &row, {14.0f, 0.0f, 0.0f}, "0", 2.8f);
        ui.Button(kBuyButtons[i], &row, {28.0f, 0.0f, 0.0f}, {12.0f, 5.0f}, "BUY");
    }
    gui.shopPrices = {300, 450, 600, 900};
    ui.Button("BuyAdvertisement", &shop, {-12.0f, 2.0f, 0.0f}, {22.0f, 6.0f}, "FREE COINS");
    gui.backButtons.push_back(&ui.Button("Back", &shop, {14.0f, 2.0f, 0.0f}, {16.0f, 6.0f}, "BACK"));
}

/// The main menu's mission list: a title, then each slot's number, description and progress. It lies
/// over the logo and the best distance, which share its place on the screen.
void BuildMissionList(Layout& ui, GUIManager& gui) {
    SceneObject& panel = *gui.mainMenuElements[MainMenuIndex::kMissionList];
    constexpr int kListSorting = kTextSorting + 2;
    Renderer& art = *panel.Child("Art")->GetComponent<Renderer>();
    art.sortingOrder = kListSorting;
    art.color.a = 1.0f;
    ui.Label("MissionsTitle", &panel, {0.0f, 89.5f, 0.0f}, "MISSIONS", 3.2f).sortingOrder = kListSorting + 1;
    const char* kNumbers[] = {"1", "2", "3"};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const float y = 84.0f - 6.0f * static_cast<float>(slot);
        Renderer& badge = ui.Art(panel, "SlotBadge", {-34.0f, y}, {4.0f, 4.0f}, kButtonColor);
        badge.sortingOrder = kListSorting + 1;
        TextLabel& number = ui.Label("SlotNumber", &badge.Object(), {}, kNumbers[slot], 2.8f);
        number.color = Color{0.1f, 0.1f, 0.15f, 1.0f};
        number.sortingOrder = kListSorting + 2;
        TextLabel& text = ui.UnitLabel("MissionText", &panel, {-30.0f, y, 0.0f}, TextAlign::Left);
        TextLabel& status = ui.UnitLabel("MissionStatus", &panel, {35.0f, y, 0.0f}, TextAlign::Right);
        text.sortingOrder = kListSorting + 1;
        status.sortingOrder = kListSorting + 1;
        gui.missionTexts[3 * slot] = &text;
        gui.missionStatus[3 * slot] = &status;
    }
}

/// Three labels per mission slot: in the mission list, the pause menu and the end screen.
void AddMissionRows(Layout& ui, GUIManager& gui, SceneObject& parent, float top, std::size_t place) {
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const float y = top - 6.0f * static_cast<float>(slot);
        gui.missionTexts[3 * slot + place] =
            &ui.UnitLabel("MissionText", &parent, {-30.0f, y, 0.0f}, TextAlign::Left);
        gui.missionStatus[3 * slot + place] =
            &ui.UnitLabel("MissionStatus", &parent, {30.0f, y, 0.0f}, TextAlign::Right);
    }
}

void BuildHud(Layout& ui, SceneObject& canvas, GUIManager& gui) {
    SceneObject& hud = ui.Object("HUD", &canvas, {});
    gui.mainGUIElements[MainGuiIndex::kHud] = &hud;
    gui.guiTexts[HudTextIndex::kCoins] =
        &ui.Label("CoinCounter", &hud, {0.0f, 31.0f, 0.0f}, "0000", 4.0f, TextAlign::Left);
    gui.guiTexts[HudTextIndex::kDistance] =
        &ui.Label("DistanceCounter", &hud, {0.0f, 25.0f, 0.0f}, "00000", 4.0f, TextAlign::Right);
    gui.mainGUILefts.push_back(&gui.guiTexts[HudTextIndex::kCoins]->Object());
    gui.mainGUIRights.push_back(&gui.guiTexts[HudTextIndex::kDistance]->Object());
    SceneObject& pause = ui.Button("PauseShowButton", &hud, {0.0f, 31.0f, 0.0f}, {6.0f, 6.0f}, "II");
    gui.mainGUIRights.push_back(&pause);

    SceneObject& markers = ui.Object("ReviveMarkers", &hud, {0.0f, 25.0f, 0.0f});
    gui.mainGUILefts.push_back(&markers);
    Renderer& picked =
        ui.Art(markers, "PickedReviveMarker", {2.0f, 0.0f}, {3.5f, 3.5f}, Color{0.5f, 1.0f, 0.6f, 1.0f});
    Renderer& stored =
        ui.Art(markers, "StoredReviveMarker", {7.0f, 0.0f}, {3.5f, 3.5f}, Color{0.5f, 0.8f, 1.0f, 1.0f});
    picked.texture = "pickup_revive";
    stored.texture = "pickup_revive";
    gui.mainGUIElements[MainGuiIndex::kPickedRevive] = &picked.Object();
    gui.mainGUIElements[MainGuiIndex::kStoredRevive] = &stored.Object();
    picked.Object().SetActive(false);
    stored.Object().SetActive(false);
    // The HUD lies under the pause menu and the end screen, which on narrow screens reach its columns.
    for (TextLabel* label : gui.guiTexts) {
        label->sortingOrder = kPanelSorting - 1;
    }
    pause.GetComponent<Renderer>()->sortingOrder = kPanelSorting - 2;
    pause.GetComponent<TextLabel>()->sortingOrder = kPanelSorting - 1;
    picked.sortingOrder = kPanelSorting - 2;
    stored.sortingOrder = kPanelSorting - 2;
    hud.SetActive(false);
}

void BuildPauseAndEnd(Layout& ui, SceneObject& canvas, GUIManager& gui) {
    // Activated at the first pause and never deactivated: it only holds the two halves.
    SceneObject& pauseMenu = ui.Object("PauseMenu", &canvas, {});
    gui.pauseElements[PauseIndex::kRoot] = &pauseMenu;
    gui.pauseElements[PauseIndex::kUpper] =
        &ui.Panel("PauseTop", &pauseMenu, {0.0f, 59.0f, 0.0f}, {0.0f, -11.0f}, {70.0f, 24.0f});
    ui.Label("PausedTitle", gui.pauseElements[PauseIndex::kUpper], {0.0f, -6.0f, 0.0f}, "PAUSED", 6.0f);
    gui.pauseElements[PauseIndex::kLower] =
        &ui.Panel("PauseBottom", &pauseMenu, {0.0f, -60.0f, 0.0f}, {0.0f, -8.0f}, {70.0f, 34.0f});
    ui.Button("Resume", gui.pauseElements[PauseIndex::kLower], {-20.0f, -20.0f, 0.0f}, {16.0f, 6.0f},
              "RESUME");
    ui.Button("Retry", gui.pauseElements[PauseIndex::kLower], {0.0f, -20.0f, 0.0f}, {16.0f, 6.0f}, "RETRY");
    ui.Button("Home", gui.pauseElements[PauseIndex::kLower], {20.0f, -20.0f, 0.0f}, {16.0f, 6.0f}, "HOME");
    AddMissionRows(ui, gui, *gui.pauseElements[PauseIndex::kLower], 4.0f, 1);
    pauseMenu.SetActive(false);

    gui.finishMenu = &ui.Panel("FinishMenu", &canvas, {0.0f, -60.0f, 0.0f}, {0.0f, -67.0f}, {80.0f, 40.0f});
    gui.finishTexts[FinishTextIndex::kDistance] =
        &ui.Label("FinishDistance", gui.finishMenu, {-14.0f, -56.0f, 0.0f}, "0M", 4.0f);
    gui.finishTexts[FinishTextIndex::kCoins] =
        &ui.Label("FinishCoins", gui.finishMenu, {14.0f, -56.0f, 0.0f}, "0", 4.0f);
    ui.Label("FinishDistanceTitle", gui.finishMenu, {-14.0f, -51.5f, 0.0f}, "DISTANCE", 2.2f);
    ui.Label("FinishCoinsTitle", gui.finishMenu, {14.0f, -51.5f, 0.0f}, "COINS", 2.2f);
    AddMissionRows(ui, gui, *gui.finishMenu, -64.0f, 2);
    ui.Button("Retry", gui.finishMenu, {-12.0f, -82.0f, 0.0f}, {18.0f, 6.0f}, "RETRY");
    ui.Button("Home", gui.finishMenu, {12.0f, -82.0f, 0.0f}, {18.0f, 6.0f}, "HOME");
    gui.finishMenuTop =
        &ui.Panel("FinishMenuTop", &canvas, {0.0f, 118.0f, 0.0f}, {0.0f, 57.0f}, {60.0f, 14.0f});
    ui.Label("FinishTitle", gui.finishMenuTop, {0.0f, 57.0f, 0.0f}, "RUN OVER", 6.0f);
    // The end screen comes up active when a run ends.
    gui.finishMenu->SetActive(false);
    gui.finishMenuTop->SetActive(false);

    BuildMissionList(ui, gui);
}

void BuildOffers(Layout& ui, SceneObject& canvas, GUIManager& gui) {
    const char* kOffers[] = {"ExtraSpeedActivation", "ShieldActivation", "SonicWaveActivation"};
    const char* kArt[] = {"pickup_speed", "pickup_shield", "pickup_wave"};
    for (std::size_t k = 0; k < 3; ++k) {
        SceneObject& offer = ui.Button(kOffers[k], &canvas, {0.0f, -45.0f, 0.0f}, {12.0f, 6.0f}, "");
        auto* art = offer.GetComponent<Renderer>();
        art->texture = kArt[k];
        art->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
        offer.SetActive(false);
        gui.startPowerUps[k] = &offer;
    }
    // The revive prompt rests below the screen and slides up when offered.
    gui.startPowerUps[StartPowerUpIndex::kRevivePrompt] =
        &ui.Button("ReviveActivation", &canvas, {0.0f, -45.0f, 0.0f}, {20.0f, 8.0f}, "REVIVE");

    // Notices rest just above the screen and slide down into their slots.
    const char* kNotices[] = {"MissionNotice1", "MissionNotice2", "MissionNotice3"};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        // A notice passes presses on: the submarine climbs under it.
        SceneObject& notice =
            ui.Panel(kNotices[slot], &canvas, {0.0f, 38.5f, 0.0f}, {}, {70.0f, 5.0f}, false);
        ui.UnitLabel("Text", &notice, {}, TextAlign::Center);
        gui.missionNotification[slot] = &notice;
    }
}

void BuildPilots(Layout& ui, SceneObject& canvas, GUIManager& gui, PlayerManager& player,
                 SceneObject& hangarDock) {
    // The running pilot's badge shows in the left column under the coin
    // counter: a shield that lights up while the pilot holds a shield up.
    SceneObject& normal = ui.Object("TavrinelNormal", &canvas, {0.0f, 17.0f, 0.0f});
    gui.mainGUILefts.push_back(&normal);
    auto& normalArt = normal.AddComponent<SpriteRenderer>();
    normalArt.size = {4.5f, 4.5f};
    normalArt.sortingOrder = kButtonSorting;
    normalArt.visible = false;
    auto& poses = normal.AddComponent<Animator>();
    poses.AddState({"player", 1.0f, true, {}});
    poses.AddState({"shield", 1.0f, true, {}});
    player.characterAnims = &poses;
    auto& badge = normal.AddComponent<PoseBadge>();
    badge.normal = {"pickup_shield", Color{0.55f, 0.6f, 0.7f, 0.35f}};
    badge.shield = {"pickup_shield", Color{1.0f, 1.0f, 1.0f, 1.0f}};

    // The start figure waits on the hangar's catwalk beside the submarine's berth (which screen
    // fitting places under the submarine), and boards it during the start animation.
    SceneObject& start = ui.Object("TavrinelStart", &hangarDock, {12.0f, 2.1f, 0.0f});
    auto& startArt = start.AddComponent<SpriteRenderer>();
    startArt.sprite = "pilot";
    startArt.size = {4.0f, 6.0f};
    startArt.sortingOrder = kPilotSorting;
    auto& avatar = start.AddComponent<ChangeAvatar>();
    avatar.startSprite = startArt.sprite;
    auto& startAnimation = start.AddComponent<Animator>();
    startAnimation.AddState({"start", 1.2f, false, [&avatar] { avatar.change(); }});
    // Enabling the controller is what starts the animation.
    startAnimation.SetEnabled(false);
    start.AddComponent<PilotStartMotion>().target = &player.Object();
}

/// The outline of the keyboard and gamepad focus. It is placed in world units around the focused
/// button, so it hangs from no panel. The pause button is left to Escape and the pad's Start.
void BuildFocusOutline(Layout& ui, Scene& scene) {
    SceneObject& frame = scene.CreateObject("FocusOutline", "Interface");
    auto& outline = frame.AddComponent<FocusOutline>();
    const char* const kBars[] = {"Top", "Bottom", "Left", "Right"};
    for (std::size_t i = 0; i < outline.bars.size(); ++i) {
        auto& bar = ui.Object(kBars[i], &frame, {}).AddComponent<Renderer>();
        bar.color = kFocusColor;
        bar.sortingOrder = kFocusSorting;
        outline.bars[i] = &bar;
    }
    frame.SetActive(false);
    InputManager& input = *scene.FindComponent<InputManager>();
    input.focusOutline = &outline;
    input.unfocusable.push_back(scene.Find("PauseShowButton"));
}

void BuildMusic(Scene& scene, GUIManager& gui) {
    SceneObject& object = scene.CreateObject("Music", "Manager");
    auto& source = object.AddComponent<SoundSource>();
    source.clip = SoundNames::kMusic;
    source.loop = true;
    // Silent until a run starts it: the menus are quiet.
    source.volume = 0.0f;
    auto& music = object.AddComponent<MusicManager>();
    music.audioButtons.push_back(
        gui.mainMenuElements[MainMenuIndex::kTopPanel]->FindDescendant("AudioEnabler"));
}

} // namespace

void BuildInterface(Scene& scene, GUIManager& gui, PlayerManager& player, SceneObject& hangarDock,
                    SceneObject& sand) {
    Layout ui(scene);
    // In front of the level, so that buttons are the nearest hits of a press.
    SceneObject& canvas = scene.CreateObject("Canvas", "Interface");
    canvas.SetLocalPosition({0.0f, 0.0f, -5.0f}, Motion::Teleport);

    SceneObject& overlayObject = ui.Object("Overlay", &canvas, {});
    auto& overlay = overlayObject.AddComponent<Renderer>();
    overlay.color = Color{0.0f, 0.02f, 0.05f, 0.0f};
    overlay.size = {1.0f, 80.0f};
    overlay.sortingOrder = kPanelSorting - 10;
    gui.overlay = &overlay;
    gui.scalables.push_back(&overlayObject);
    gui.scalables.push_back(&sand);

    BuildMainMenu(ui, canvas, gui, hangarDock);
    BuildShop(ui, gui);
    BuildHud(ui, canvas, gui);
    BuildPauseAndEnd(ui, canvas, gui);
    BuildOffers(ui, canvas, gui);
    BuildPilots(ui, canvas, gui, player, hangarDock);
    BuildMusic(scene, gui);
    BuildFocusOutline(ui, scene);
}

} // namespace dw
