/*
 * Builds the scene objects for two full-screen advertisement cards and a short notice, all hidden
 * at first. BuildAdvertising makes the canvas and the provider, then each card builder stores
 * pointers to the parts that change (root, status text, close button, progress fill) in the
 * provider's card record. Last, the manager receives the provider and the notice, and the GUI
 * receives the manager for its requests.
 */
#include "content/ad_cards.h"

#include "content/ad_settings.h"
#include "content/scene_layers.h"
#include "interface/gui_manager.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "services/advertisement_manager.h"
#include "services/house_ad_provider.h"

namespace dw {

namespace {

/// Cards draw over every panel of the interface, and lie nearer the camera than any of its buttons, so
/// a press takes the card's button or the card itself and nothing beneath.
constexpr float kCardZ = -8.0f;
// Added to the canvas depth this puts a close button at -8.1, in front of its card's blocker at
// -8; at equal depth the blocker could take the press.
constexpr float kButtonLift = -0.1f;
// Layers from back to front: backdrop, main art, sprites on that art, buttons, then text.
constexpr int kBackdropSorting = 300;
constexpr int kArtSorting = 301;
constexpr int kSpriteSorting = 302;
constexpr int kButtonSorting = 303;
constexpr int kTextSorting = 305;
/// Taller than the screen; screen fitting stretches it across the screen's width.
constexpr Vec2 kFullScreen{1.0f, 80.0f};

constexpr Color kBackdropColor{0.01f, 0.04f, 0.08f, 0.96f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGold{0.97f, 0.77f, 0.19f, 1.0f};

// `at` and `z` are relative to the parent, so a card's parts are laid out around the card's own
// centre.
SceneObject& Child(Scene& scene, const char* name, SceneObject& parent, Vec2 at, float z = 0.0f) {
    SceneObject& object = scene.CreateObject(name, "Interface", &parent);
    object.SetLocalPosition({at.x, at.y, z}, Motion::Teleport);
    return object;
}

Renderer& Picture(Scene& scene, const char* name, SceneObject& parent, Vec2 at, Vec2 size, const char* art,
                  Color color = kWhite, int sorting = kArtSorting) {
    auto& renderer = Child(scene, name, parent, at).AddComponent<Renderer>();
    renderer.texture = art;
    renderer.color = color;
    renderer.size = size;
    renderer.sortingOrder = sorting;
    return renderer;
}

TextLabel& Text(Scene& scene, const char* name, SceneObject& parent, Vec2 at, const char* text, float size,
                TextAlign align = TextAlign::Center, Color color = kWhite) {
    auto& label = Child(scene, name, parent, at).AddComponent<TextLabel>();
    label.text = text;
    label.fontSize = size;
    label.align = align;
    label.color = color;
    label.sortingOrder = kTextSorting;
    return label;
}

/// A hidden card over the whole screen: a dark backdrop and a blocker that takes every press that
/// misses the card's own buttons.
SceneObject& Card(Scene& scene, const char* name, SceneObject& canvas, GUIManager& gui) {
    SceneObject& card = Child(scene, name, canvas, {});
    Renderer& backdrop =
        Picture(scene, "Backdrop", card, {}, kFullScreen, "", kBackdropColor, kBackdropSorting);
    SceneObject& blocker = Child(scene, "Blocker", card, {});
    auto& collider = blocker.AddComponent<BoxCollider>(kFullScreen);
    collider.layer = SceneLayers::kButton;
    collider.mask = 0;
    // kFullScreen is only one unit wide, so both must be registered for fitting. Left out, the
    // backdrop would stay a thin strip and the blocker would let presses past its sides.
    gui.scalables.push_back(&backdrop.Object());
    gui.scalables.push_back(&blocker);
    card.SetActive(false);
    return card;
}

// The collider has the same 6 by 6 size as the art, so the area that takes a press matches the
// picture; change the two together.
SceneObject& CloseButton(Scene& scene, const char* name, SceneObject& card, Vec2 at, HouseAdProvider& ads) {
    SceneObject& button = Child(scene, name, card, at, kButtonLift);
    auto& art = button.AddComponent<Renderer>();
    art.texture = "ad_close";
    art.size = {6.0f, 6.0f};
    art.sortingOrder = kButtonSorting;
    auto& collider = button.AddComponent<BoxCollider>(Vec2{6.0f, 6.0f});
    collider.layer = SceneLayers::kButton;
    collider.mask = 0;
    // Ties the button to the provider that owns both cards, so the same component serves either
    // one.
    button.AddComponent<AdCardButton>().provider = &ads;
    return button;
}

void BuildInterstitialCard(Scene& scene, SceneObject& canvas, GUIManager& gui, HouseAdProvider& ads) {
    HouseAdCard& card = ads.interstitialCard;
    card.root = &Card(scene, "InterstitialCard", canvas, gui);
    SceneObject& root = *card.root;
    Picture(scene, "Poster", root, {0.0f, 2.0f}, {84.0f, 46.0f}, "ad_poster");
    Picture(scene, "PosterSubmarine", root, {6.0f, -1.0f}, {30.0f, 15.0f}, "submarine", kWhite,
            kSpriteSorting);
    Text(scene, "AdBadge", root, {-38.0f, 21.5f}, "ADVERTISEMENT", 2.2f, TextAlign::Left);
    Text(scene, "Headline", root, {0.0f, 13.0f}, "DIVE DEEPER", 7.0f, TextAlign::Center, kGold);
    Text(scene, "Subline", root, {0.0f, -15.0f}, "Thank you for playing Deepwake", 3.0f);
    // Starts empty, and the provider gets the label to fill in. It ends at x 40 while the close
    // button covers 35 to 41 at nearly the same height, so the two overlap if shown together.
    card.status = &Text(scene, "CloseCountdown", root, {40.0f, 21.5f}, "", 2.4f, TextAlign::Right);
    card.closeButton = &CloseButton(scene, "InterstitialClose", root, {38.0f, 21.0f}, ads);
}

void BuildVideoCard(Scene& scene, SceneObject& canvas, GUIManager& gui, HouseAdProvider& ads) {
    HouseAdCard& card = ads.videoCard;
    card.root = &Card(scene, "VideoCard", canvas, gui);
    SceneObject& root = *card.root;
    Picture(scene, "Clip", root, {0.0f, 6.0f}, {84.0f, 40.0f}, "ad_clip");
    // The record takes the object and not its renderer, because it is the position that changes
    // along the path.
    card.traveller = &Picture(scene, "ClipSubmarine", root, {-30.0f, 12.0f}, {16.0f, 8.0f}, "submarine",
                              kWhite, kSpriteSorting)
                          .Object();
    // The start matches the x the submarine is built at, so keep both in step. At the end, x 6,
    // the 16 wide sprite covers -2 to 14, well inside the clip's -42 to 42.
    card.travelFromX = -30.0f;
    card.travelToX = 6.0f;
    Text(scene, "AdBadge", root, {-38.0f, 23.5f}, "ADVERTISEMENT", 2.2f, TextAlign::Left);
    Text(scene, "Caption", root, {0.0f, -28.0f},
         "Watch to the end for free coins. Closing early forfeits them.", 2.4f);

    constexpr float kBarWidth = 60.0f;
    constexpr float kBarY = -18.0f;
    Picture(scene, "ProgressTrack", root, {0.0f, kBarY}, {kBarWidth, 2.4f}, "",
            Color{0.1f, 0.2f, 0.3f, 1.0f});
    // The fill grows from the track's left end: its art sits right of the object that is scaled.
    SceneObject& fill = Child(scene, "ProgressFill", root, {-0.5f * kBarWidth, kBarY});
    // The fill object stands at x -30 and this art is centred 30 to its right, so it covers -30 to
    // 30 at full scale. Scaling the fill's x to 0.5 leaves -30 to 0, with the left end fixed.
    // Centred on the fill itself, the bar would grow both ways.
    Picture(scene, "Art", fill, {0.5f * kBarWidth, 0.0f}, {kBarWidth, 2.4f}, "", kGold, kSpriteSorting);
    card.progressFill = &fill;
    // Centred at x 33 and 4 wide, the coin begins one unit past the track's right end.
    Picture(scene, "RewardCoin", root, {0.5f * kBarWidth + 3.0f, kBarY}, {4.0f, 4.0f}, "coin", kWhite,
            kButtonSorting);
    card.status = &Text(scene, "RewardStatus", root, {0.0f, -23.0f}, "", 3.0f);
    card.closeButton = &CloseButton(scene, "VideoClose", root, {38.0f, 23.0f}, ads);
}

// Hangs on the canvas directly and not on a card, so it can be shown while both cards are hidden.
// It has no blocker, so it takes no presses from the interface beneath.
SceneObject& BuildNoVideoNotice(Scene& scene, SceneObject& canvas) {
    SceneObject& notice = Child(scene, "NoVideoNotice", canvas, {0.0f, -13.5f});
    Picture(scene, "Art", notice, {}, {62.0f, 5.0f}, "", Color{0.55f, 0.12f, 0.1f, 0.95f}, kBackdropSorting);
    Text(scene, "Text", notice, {}, "No video is ready yet. Try again in a moment.", 2.6f);
    notice.SetActive(false);
    return notice;
}

} // namespace

void BuildAdvertising(Scene& scene, GUIManager& gui) {
    SceneObject& canvas = scene.CreateObject("AdCanvas", "Interface");
    // The canvas alone carries the depth; both cards and the notice inherit it as its children.
    canvas.SetLocalPosition({0.0f, 0.0f, kCardZ}, Motion::Teleport);
    auto& ads = scene.CreateObject("HouseAds", "Manager").AddComponent<HouseAdProvider>();
    BuildInterstitialCard(scene, canvas, gui, ads);
    BuildVideoCard(scene, canvas, gui, ads);

    auto& manager =
        scene.CreateObject("AdvertisementManager", "Manager").AddComponent<AdvertisementManager>();
    // The manager and both cards must share this one provider, since it holds the card records
    // filled in above.
    manager.provider = &ads;
    manager.identifiers = AdAccountSettings();
    manager.showTestAds = true;
    manager.noVideoNotice = &BuildNoVideoNotice(scene, canvas);
    gui.adRequests = &manager;
}

} // namespace dw
