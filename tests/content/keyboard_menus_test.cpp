// The menus worked with the keys alone (a gamepad's buttons arrive as the same keys): arrows move a
// visible focus between the buttons a press reaches, Enter presses the focused one through the click
// path, the pause key pauses a run.
#include "apps/sim/script_player.h"
#include "game_fixture.h"
#include "interface/focus_outline.h"
#include "interface/focus_steps.h"
#include "interface/gui_manager.h"
#include "interface/input_manager.h"
#include "interface/quick_start.h"
#include "progress/save_manager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

InputManager& Keys() {
    return *Scene::Current()->FindComponent<InputManager>();
}

/// Presses the arrows a player would until the focus is on the button `name`; false after ten tries.
bool FocusOnto(SimRun& run, test::EventRecorder& recorder, const std::string& name) {
    Scene& scene = run.GetScene();
    for (int step = 0; step < 10; ++step) {
        const SceneObject* focused = Keys().FocusedButton();
        if (focused != nullptr && focused->Name() == name) {
            return true;
        }
        const Vec2 target = ScriptPlayer::ButtonPoint(scene, name, 0);
        const Vec2 from = focused != nullptr
                              ? ScriptPlayer::ButtonPoint(scene, focused->Name(), 0)
                              : Vec2{0.5f * scene.GetScreen().width, 0.5f * scene.GetScreen().height};
        run.Queue(std::string("key ") + test::ArrowToward(from, target));
        recorder.Step(2);
    }
    return false;
}

/// Enter on the focused button, then the slides it set off.
void PressEnter(SimRun& run, test::EventRecorder& recorder) {
    run.Queue("key Enter");
    recorder.Step(2);
    test::Settle(recorder);
}

TEST(KeyboardMenusTest, TheShopIsOpenedAndABuyMadeWithArrowsAndEnterAlone) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    const std::int32_t before = SaveManager::GetCoins();

    ASSERT_TRUE(FocusOnto(*run, recorder, "MainArrow"));
    PressEnter(*run, recorder);
    ASSERT_EQ(recorder.Count("panelOpen", "MainMenuTop"), 1u);
    ASSERT_TRUE(FocusOnto(*run, recorder, "Shop"));
    PressEnter(*run, recorder);
    ASSERT_EQ(recorder.Count("panelOpen", "ShopPanel"), 1u);
    // The Shop button went with the top panel: the focus moved on to a button of the shop.
    recorder.Step();
    ASSERT_NE(Keys().FocusedButton(), nullptr);
    EXPECT_NE(Keys().FocusedButton()->Name(), "Shop");
    ASSERT_TRUE(FocusOnto(*run, recorder, "BuySpeed"));
    PressEnter(*run, recorder);

    EXPECT_EQ(recorder.Count("purchase"), 1u);
    EXPECT_EQ(SaveManager::GetCoins(),
              before - GUIManager::Instance()->shopPrices[ShopItemIndex::kExtraSpeed]);
    EXPECT_EQ(recorder.Count("button"), 3u) << "each Enter pressed one button, through the click path";
}

TEST(KeyboardMenusTest, TheOutlineFramesTheFocusedButtonAndAPointerPressHidesIt) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    const FocusOutline& outline = *run->GetScene().FindComponent<FocusOutline>();
    EXPECT_FALSE(outline.IsShown()) << "no focus is shown before a key asks for it";

    ASSERT_TRUE(FocusOnto(*run, recorder, "MainArrow"));
    ASSERT_TRUE(outline.IsShown());
    const Collider& arrow = *Keys().FocusedButton()->GetComponent<Collider>();
    const Vec3 centre = outline.Object().Position();
    EXPECT_FLOAT_EQ(centre.x, arrow.WorldCenter().x);
    EXPECT_FLOAT_EQ(centre.y, arrow.WorldCenter().y);
    for (const Renderer* bar : outline.bars) {
        // Every bar lies outside the button's edges.
        const Vec3 at = bar->Object().Position();
        const Vec2 half = arrow.WorldHalfExtents();
        EXPECT_TRUE(std::fabs(at.x - centre.x) > half.x || std::fabs(at.y - centre.y) > half.y);
    }

    run->PressFree(true);
    recorder.Step();
    run->PressFree(false);
    recorder.Step();
    EXPECT_FALSE(outline.IsShown());
    EXPECT_EQ(Keys().FocusedButton(), nullptr);
    // With no focus shown Enter is Space: on the main menu, TAP TO PLAY.
    run->Queue("key Enter");
    recorder.Step(2);
    EXPECT_EQ(recorder.Count("button", "PlayTriggerer"), 1u);
}

TEST(KeyboardMenusTest, ThePauseKeyPausesAndResumesARunAndIsIgnoredOnTheMenu) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    run->Queue("key Pause");
    recorder.Step(2);
    EXPECT_EQ(recorder.Count("pause"), 0u);
    EXPECT_EQ(recorder.Count("panelOpen"), 0u) << "the pause key is not Escape on the menu";

    test::StartRunning(*run, true);
    run->Queue("key Pause");
    recorder.Step(2);
    EXPECT_EQ(recorder.Count("pause"), 1u);
    test::Settle(recorder);
    run->Queue("key Pause");
    recorder.Step(2);
    recorder.Step(60);
    EXPECT_EQ(recorder.Count("resume"), 1u);
}

TEST(KeyboardMenusTest, InARunTheArrowsLeaveThePauseButtonAloneAndEnterClimbs) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    test::StartRunning(*run, true);
    const std::size_t climbs = recorder.Count("climb");
    for (const char* arrow : {"Up", "Right", "Down", "Left"}) {
        run->Queue(std::string("key ") + arrow);
        recorder.Step(2);
    }
    EXPECT_EQ(Keys().FocusedButton(), nullptr) << Keys().FocusedButton()->Name();
    run->Queue("key Enter");
    recorder.Step();
    EXPECT_EQ(recorder.Count("climb"), climbs + 1);
    EXPECT_EQ(recorder.Count("pause"), 0u);
}

TEST(KeyboardMenusTest, RetryAndTheInterstitialsCloseButtonAreReachedWithTheKeys) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    ASSERT_TRUE(QuickStart(run->GetScene()));
    ASSERT_TRUE(test::StepUntilEvent(recorder, "endScreen", 3000));
    test::Settle(recorder);

    ASSERT_TRUE(FocusOnto(*run, recorder, "Retry"));
    PressEnter(*run, recorder);
    // The card covers the end screen: nothing can be pressed until its close button shows.
    ASSERT_TRUE(test::StepUntilCount(recorder, "adClosable", 1, 600));
    ASSERT_TRUE(FocusOnto(*run, recorder, "InterstitialClose"));
    PressEnter(*run, recorder);
    EXPECT_TRUE(test::StepUntilCount(recorder, "restart", 1, 120)) << "the card did not close into a new run";
}

} // namespace
} // namespace dw
