// The real game window worked with the keyboard alone: xdotool types arrows and Return on a private
// Xvfb display, and each step waits on the focus and the presses the game's trace reports.
#include "apps/sim/sim_run.h"
#include "content/scene_layers.h"
#include "interface/button_reach.h"
#include "interface/focus_steps.h"
#include "interface/gui_manager.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace dw {
namespace {

using namespace test;

/// Where each button a press reaches is on one screen of the menu (pixels, y up), as the same scene
/// run headless at the window's size shows it.
using Places = std::map<std::string, Vec2>;

Places PressablePlaces(Scene& scene) {
    Places places;
    for (const auto& object : scene.Objects()) {
        const Collider* button = object->GetComponent<Collider>();
        if (button == nullptr || button->layer != SceneLayers::kButton ||
            !GUIManager::HasAction(object->Name())) {
            continue;
        }
        const ButtonReach reach = ReachOf(scene, *button, LayerBit(SceneLayers::kButton));
        if (reach.IsPressable()) {
            places[object->Name()] = reach.point;
        }
    }
    return places;
}

/// The main menu, its top panel open, and the shop open.
struct MenuPlaces {
    Places menu, top, shop;

    static MenuPlaces Measure() {
        SimOptions options;
        options.screenWidth = kScreenWidth;
        options.screenHeight = kScreenHeight;
        SimRun run(options, InputScript{});
        MenuPlaces places;
        run.StepFrames(5);
        places.menu = PressablePlaces(run.GetScene());
        run.Queue("button MainArrow");
        run.StepFrames(kSlideFrames);
        places.top = PressablePlaces(run.GetScene());
        run.Queue("button Shop");
        run.StepFrames(kSlideFrames);
        places.shop = PressablePlaces(run.GetScene());
        return places;
    }
};

class KeyboardWindowTest : public GameWindowTest {
  protected:
    /// The button the game last reported the focus on; empty while none is shown.
    static std::string Focused(const TraceFollower& trace) {
        const auto moves = trace.All("focus");
        return moves.empty() ? std::string() : moves.back().name;
    }

    /// Types the arrows a player would until the game reports the focus on `target`.
    void FocusOnto(TraceFollower& trace, const Places& places, const std::string& target) {
        ASSERT_EQ(places.count(target), 1u) << target << " cannot be pressed on this screen";
        for (int step = 0; step < 10; ++step) {
            const std::string focused = Focused(trace);
            if (focused == target) {
                return;
            }
            const auto from = places.find(focused);
            const Vec2 start =
                from != places.end() ? from->second : Vec2{kScreenWidth * 0.5f, kScreenHeight * 0.5f};
            const std::size_t moves = trace.Count("focus");
            Press({"key", ArrowToward(start, places.at(target))});
            ASSERT_TRUE(trace.WaitForEvent("focus", moves + 1)) << "an arrow moved no focus" << GameLog();
        }
        FAIL() << "the focus never reached " << target << " (it is on " << Focused(trace) << ")";
    }
};

TEST_F(KeyboardWindowTest, TheShopIsOpenedAndABuyMadeWithTheKeyboardAlone) {
    const MenuPlaces places = MenuPlaces::Measure();
    StartGame();
    TraceFollower trace(TracePath());
    ASSERT_TRUE(trace.WaitFrames(3)) << "the game wrote no trace" << GameLog();

    ASSERT_NO_FATAL_FAILURE(FocusOnto(trace, places.menu, "MainArrow"));
    Press({"key", "Return"});
    ASSERT_TRUE(trace.WaitForEvent("panelOpen", 1, "MainMenuTop")) << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    ASSERT_NO_FATAL_FAILURE(FocusOnto(trace, places.top, "Shop"));
    const std::size_t moves = trace.Count("focus");
    Press({"key", "Return"});
    ASSERT_TRUE(trace.WaitForEvent("panelOpen", 1, "ShopPanel")) << GameLog();
    // The Shop button went with the top panel; the focus moves on to the shop's nearest button.
    ASSERT_TRUE(trace.WaitForEvent("focus", moves + 1)) << GameLog();
    ASSERT_NO_FATAL_FAILURE(FocusOnto(trace, places.shop, "BuySpeed"));
    Press({"key", "Return"});
    ASSERT_TRUE(trace.WaitForEvent("purchase")) << "Return did not buy" << GameLog();

    EXPECT_EQ(trace.Count("button"), 3u) << "each Return pressed one button" << GameLog();
    EXPECT_EQ(StopGame(), 0) << GameLog();
}

} // namespace
} // namespace dw
