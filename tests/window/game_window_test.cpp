// End-to-end tests of the real game window: the deepwake binary runs on a
// private Xvfb display and xdotool clicks, holds and types; every step waits
// on what the game reports in its trace, never on a sleep.
#include "apps/sim/script_player.h"
#include "apps/sim/sim_run.h"
#include "interface/gui_manager.h"
#include "interface/quick_start.h"
#include "run/level_manager.h"
#include "window/window_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace dw {
namespace {

using namespace test;

/// A screenshot's pixels: 8-bit RGB, rows from the top.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

ScreenImage LoadScreenImage(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        throw std::runtime_error("cannot read " + path + ": " + IMG_GetError());
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        throw std::runtime_error("cannot convert " + path + ": " + SDL_GetError());
    }
    ScreenImage image;
    image.width = converted->w;
    image.height = converted->h;
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch;
        std::copy(row, row + image.width * 3,
                  image.rgb.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 3);
    }
    SDL_FreeSurface(converted);
    return image;
}

struct ButtonPlaces {
    struct Point {
        int x, y;
    };
    Point play, arrow, shop, buy, freeCoins, videoClose, pause, home, retry, interstitialClose;

    static Point Place(dw::Scene& scene, const char* name) {
        const Vec2 point = ScriptPlayer::ButtonPoint(scene, name, 0);
        return {static_cast<int>(point.x), kScreenHeight - static_cast<int>(point.y)};
    }

    static ButtonPlaces Measure() {
        ButtonPlaces places{};
        SimOptions options;
        options.screenWidth = kScreenWidth;
        options.screenHeight = kScreenHeight;
        SimRun menu(options, InputScript{});
        menu.StepFrames(5);
        places.play = Place(menu.GetScene(), "PlayTriggerer");
        places.arrow = Place(menu.GetScene(), "MainArrow");
        menu.Queue("button MainArrow");
        menu.StepFrames(kSlideFrames);
        places.shop = Place(menu.GetScene(), "Shop");
        menu.Queue("button Shop");
        menu.StepFrames(kSlideFrames);
        places.buy = Place(menu.GetScene(), "BuySpeed");
        places.freeCoins = Place(menu.GetScene(), "BuyAdvertisement");
        // The house ads load in a second of game time: the video is ready by now.
        menu.Queue("button BuyAdvertisement");
        menu.StepFrames(3);
        places.videoClose = Place(menu.GetScene(), "VideoClose");

        SimRun run(options, InputScript{});
        run.StepFrames(5);
        QuickStart(run.GetScene());
        run.StepFrames(90);
        places.pause = Place(run.GetScene(), "PauseShowButton");
        run.Queue("button PauseShowButton");
        run.StepFrames(kSlideFrames);
        places.home = Place(run.GetScene(), "Home");
        GUIManager::Instance()->StartSequence(GUIManager::Instance()->QuitToMain(), "QuitToMain");
        run.StepFrames(60);
        GUIManager::Instance()->ShowEnd();
        run.StepFrames(kSlideFrames);
        places.retry = Place(run.GetScene(), "Retry");
        run.Queue("button Retry");
        run.StepFrames(240);
        places.interstitialClose = Place(run.GetScene(), "InterstitialClose");
        return places;
    }
};

TEST_F(GameWindowTest, APlayersLoopFromTapToPlayThroughARetryHomeAndTheShop) {
    const ButtonPlaces places = ButtonPlaces::Measure();
    StartGame();
    TraceFollower trace(TracePath());
    ASSERT_TRUE(trace.WaitFrames(3)) << "the game wrote no trace" << GameLog();
    // Analytics drops events until it is ready, so the loop begins once it is.
    ASSERT_TRUE(trace.WaitForEvent("analyticsReady")) << "analytics never became ready" << GameLog();
    const auto click = [&](ButtonPlaces::Point at) {
        Press({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    };
    const auto key = [&](const char* name) { Press({"key", name}); };

    // TAP TO PLAY: the pilot boards, the run begins, the level scrolls.
    click(places.play);
    ASSERT_TRUE(trace.WaitForEvent("pilotStart")) << "TAP TO PLAY did nothing" << GameLog();
    ASSERT_TRUE(trace.WaitForEvent("runStart")) << GameLog();
    ASSERT_TRUE(trace.WaitForEvent("moveToStartDone")) << GameLog();

    // Hold to climb, release to dive: the free middle of the screen is no button.
    Press(
        {"mousemove", std::to_string(kScreenWidth / 2), std::to_string(kScreenHeight / 2), "mousedown", "1"});
    ASSERT_TRUE(trace.WaitForEvent("climb")) << GameLog();
    const double before = trace.SubY();
    ASSERT_TRUE(trace.WaitFrames(30));
    EXPECT_GT(trace.SubY(), before) << "the submarine did not rise during the hold";
    Press({"mouseup", "1"});
    ASSERT_TRUE(trace.WaitForEvent("dive")) << GameLog();
    EXPECT_GT(trace.Distance(), 0.0) << "the level did not move";

    // Escape pauses, and after the pause menu's slide Escape resumes.
    key("Escape");
    ASSERT_TRUE(trace.WaitForEvent("pause")) << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    EXPECT_EQ(trace.State(), "paused");
    key("Escape");
    ASSERT_TRUE(trace.WaitForEvent("resume")) << GameLog();

    // Without input the submarine sinks onto the hazards: the end screen banks the run.
    ASSERT_TRUE(trace.WaitForEvent("endScreen")) << "the run never ended" << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    // RETRY goes through an interstitial card; its close button comes after a countdown, and closing
    // it starts the new run.
    click(places.retry);
    ASSERT_TRUE(trace.WaitForEvent("adShown", 1, "interstitial")) << "no interstitial came" << GameLog();
    ASSERT_TRUE(trace.WaitForEvent("adClosable", 1, "interstitial")) << GameLog();
    EXPECT_EQ(trace.Count("restart"), 0u) << "the run restarted under the card";
    click(places.interstitialClose);
    ASSERT_TRUE(trace.WaitForEvent("adClosed", 1, "interstitial")) << GameLog();
    ASSERT_TRUE(trace.WaitForEvent("restart")) << "closing the card did not restart the run" << GameLog();
    ASSERT_TRUE(trace.WaitForEvent("moveToStartDone", 2)) << GameLog();

    click(places.pause);
    ASSERT_TRUE(trace.WaitForEvent("pause", 2)) << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    click(places.home);
    ASSERT_TRUE(trace.WaitForEvent("home")) << "Home did not go home" << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    EXPECT_EQ(trace.State(), "menu");

    // The shop: open the top panel, then the shop; FREE COINS plays a rewarded clip that pays once it
    // has played to its end; then buy an Extra Speed.
    click(places.arrow);
    ASSERT_TRUE(trace.WaitForEvent("panelOpen", 1, "MainMenuTop")) << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    click(places.shop);
    ASSERT_TRUE(trace.WaitForEvent("panelOpen", 1, "ShopPanel")) << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    click(places.freeCoins);
    ASSERT_TRUE(trace.WaitForEvent("adShown", 1, "rewardedVideo")) << "no rewarded video came" << GameLog();
    ASSERT_TRUE(trace.WaitForEvent("rewardPaid")) << "the clip did not pay" << GameLog();
    click(places.videoClose);
    ASSERT_TRUE(trace.WaitForEvent("adClosed", 1, "rewardedVideo")) << GameLog();
    ASSERT_TRUE(trace.WaitFrames(kSlideFrames));
    click(places.buy);
    ASSERT_TRUE(trace.WaitForEvent("purchase")) << "the purchase did not happen" << GameLog();

    // Z: a screenshot of the window, in the pictures folder, under the name the game gives it. The game
    // saves while the key is held, so it is held until the game reports the screenshot: a tap whose press
    // and release land in one frame is never seen held.
    Press({"keydown", "z"});
    const bool shotTaken = trace.WaitForEvent("screenshot");
    Press({"keyup", "z"});
    ASSERT_TRUE(shotTaken) << GameLog();
    const fs::path shot = PicturesFolder() / "deepwake" / trace.All("screenshot").front().name;
    const bool written = trace.WaitUntil([&] { return fs::exists(shot); }, milliseconds(10000));
    EXPECT_TRUE(written) << shot << " never appeared" << GameLog();
    if (written) {
        const ScreenImage picture = LoadScreenImage(shot.string());
        EXPECT_EQ(picture.width, kScreenWidth);
        EXPECT_EQ(picture.height, kScreenHeight);
    }

    EXPECT_EQ(StopGame(), 0) << "the game did not close cleanly" << GameLog();
    double banked = 0.0;
    for (const TraceFollower::Event& bank : trace.All("bank")) {
        banked += bank.value;
    }
    EXPECT_EQ(trace.Count("bank"), 1u);
    const double price = trace.All("purchase").front().value;
    ASSERT_EQ(trace.Count("rewardPaid"), 1u);
    const double paid = trace.All("rewardPaid").front().value;
    EXPECT_GT(paid, 0.0);
    std::ifstream saved(PrefsFolder() / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(saved);
    EXPECT_EQ(prefs.at("int").at("Coin ammount").get<double>(), 1500.0 + banked + paid - price);
    EXPECT_EQ(prefs.at("int").at("Extra Speed").get<int>(), 1);

    // Every analytics event the trace shows sent is in the events file, in order, and the bank and the
    // purchase are among them.
    std::vector<std::string> sent;
    for (const TraceFollower::Event& event : trace.All("analyticsEvent")) {
        sent.push_back(event.name);
    }
    std::vector<std::string> recorded;
    std::ifstream events(StateFolder() / "deepwake" / "events.jsonl");
    for (std::string line; std::getline(events, line);) {
        recorded.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    }
    EXPECT_EQ(recorded, sent);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "earn_virtual_currency"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "spend_virtual_currency"), 1);
}

TEST(GameWithoutDisplayTest, ExitsWithAnErrorNamingXvfbRun) {
    TempFolder temp("deepwake-window");
    const fs::path folder = temp.Path();
    ChildEnvironment environment = GameEnvironment();
    environment.Unset("DISPLAY");
    environment.Set("XDG_STATE_HOME", (folder / "state").string());
    const CommandResult result = RunCommand({GameBinary(), "--prefs", (folder / "prefs").string()},
                                            environment, (folder / "game.log").string(), milliseconds(10000));
    ASSERT_TRUE(result.exitCode) << "the game still ran after 10 s with no display:\n" << result.output;
    EXPECT_NE(*result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("xvfb-run"), std::string::npos) << result.output;
    KeepWhenFailed(temp);
}

} // namespace
} // namespace dw
