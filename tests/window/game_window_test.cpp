// End-to-end tests of the real game window: the deepwake binary runs on a
// private Xvfb display and xdotool clicks, holds and types; every step waits
// on what the game reports in its trace, never on a sleep.
#include "apps/sim/script_player.h"
#include "apps/sim/sim_run.h"
#include "interface/gui_manager.h"
#include "interface/quick_start.h"
#include "run/level_manager.h"
#include "window/child_process.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr milliseconds kCommandLimit{5000};
/// How long the game may take to report each step of the loop (a run without input crashes within
/// seconds; the sanitizer builds run the window slower).
constexpr milliseconds kReportLimit{30000};
/// Frames for a slide to end, so that the next press counts (the longest slide takes 0.55 s).
constexpr std::uint64_t kSlideFrames = 45;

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

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string GameBinary() {
    return std::string(DW_BINARY_DIR) + "/deepwake";
}

/// The environment of the game as a player runs it: the X11 display (not the
/// dummy video driver the test runner sets for every test) and silent audio.
ChildEnvironment GameEnvironment() {
    ChildEnvironment environment;
    environment.Unset("SDL_VIDEODRIVER").Unset("SDL_RENDER_DRIVER").Unset("WAYLAND_DISPLAY");
    environment.Set("SDL_AUDIODRIVER", "dummy");
    return environment;
}

fs::path FreshFolder(const std::string& name) {
    // The process id keeps two builds' test runs at the same time apart.
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("deepwake_window_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

/// Removes a test's folder when the test passed; a failed test keeps its screenshots and logs.
void KeepOnlyWhenFailed(const fs::path& folder) {
    if (folder.empty()) {
        return;
    }
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "screenshots and logs kept in %s\n", folder.c_str());
    } else {
        fs::remove_all(folder);
    }
}

/// A private Xvfb screen of 1280x720 with the game on it, both stopped after each test.
class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (FindProgram(tool).empty()) {
                GTEST_SKIP() << tool << " is not installed (apt-get install -y xvfb xdotool)";
            }
        }
        folder_ = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        StartDisplay();
    }

    void TearDown() override {
        game_.reset();
        xvfb_.reset();
        KeepOnlyWhenFailed(folder_);
    }

    void StartGame() {
        ChildEnvironment environment = GameEnvironment();
        environment.Set("DISPLAY", display_);
        // Under AddressSanitizer the X11 and D-Bus libraries of a real window
        // keep allocations past exit that the leak check would blame on the
        // game; the game's own code is leak-checked headless by the other tests.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        environment.Set("ASAN_OPTIONS",
                        (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") + "detect_leaks=0");
        // Under ThreadSanitizer, Mesa's drawing threads are not the game's (see mesa_tsan.supp).
        const char* threads = std::getenv("TSAN_OPTIONS");
        environment.Set("TSAN_OPTIONS", (threads != nullptr ? std::string(threads) + ":" : "") +
                                            "suppressions=" + DW_SOURCE_DIR + "/tests/window/mesa_tsan.supp");
        environment.Set("XDG_PICTURES_DIR", PicturesFolder().string());
        // The game's analytics events go to the test's folder, not to the user's state folder.
        environment.Set("XDG_STATE_HOME", StateFolder().string());
        // Rasterised art is kept in the test's folder too.
        environment.Set("XDG_CACHE_HOME", (folder_ / "cache").string());
        game_.emplace(std::vector<std::string>{GameBinary(), "--prefs", PrefsFolder().string(), "--trace",
                                               TracePath().string()},
                      environment, (folder_ / "game.log").string());
    }

    fs::path PrefsFolder() const { return folder_ / "prefs"; }
    fs::path PicturesFolder() const { return folder_ / "pictures"; }
    fs::path StateFolder() const { return folder_ / "state"; }
    fs::path TracePath() const { return folder_ / "trace.jsonl"; }

    /// Stops the game as closing its window does, and returns its exit code.
    int StopGame() { return game_->Stop(); }

    std::string GameLog() const { return "\n--- game output ---\n" + ReadFile(folder_ / "game.log"); }

    CommandResult Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{FindProgram("xdotool")};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunCommand(argv, DisplayEnvironment(), (folder_ / "xdotool.log").string(), kCommandLimit);
    }

    /// Runs xdotool and throws (failing the test) when it fails.
    void Press(const std::vector<std::string>& args) {
        const CommandResult result = Xdotool(args);
        if (result.exitCode != 0) {
            throw std::runtime_error("xdotool " + args.front() + " failed: " + result.output);
        }
    }

  private:
    ChildEnvironment DisplayEnvironment() const {
        ChildEnvironment environment;
        environment.Set("DISPLAY", display_);
        return environment;
    }

    // Xvfb picks a free display number itself (-displayfd) and writes it once
    // it accepts clients, so two tests or tools never race for one number.
    void StartDisplay() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot make a pipe for Xvfb");
        }
        xvfb_.emplace(std::vector<std::string>{FindProgram("Xvfb"), "-displayfd", std::to_string(fds[1]),
                                               "-screen", "0",
                                               std::to_string(kScreenWidth) + "x" +
                                                   std::to_string(kScreenHeight) + "x24",
                                               "-nolisten", "tcp"},
                      ChildEnvironment(), (folder_ / "xvfb.log").string(), fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, static_cast<int>(kCommandLimit.count())) > 0 && ::read(fds[0], &c, 1) == 1 &&
               c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            throw std::runtime_error("Xvfb did not start:\n" + ReadFile(folder_ / "xvfb.log"));
        }
        display_ = ":" + number;
    }

    fs::path folder_;
    std::string display_;
    std::optional<ChildProcess> xvfb_;
    std::optional<ChildProcess> game_;
};

/// Follows the trace a running game writes: every complete line read so far.
class TraceFollower {
  public:
    explicit TraceFollower(fs::path path) : path_(std::move(path)) {}

    struct Event {
        std::uint64_t frame;
        std::string ev;
        std::string name;
        double value;
    };

    /// Reads the lines written since the last call.
    void Poll() {
        std::ifstream file(path_, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(offset_));
        std::string line;
        while (std::getline(file, line)) {
            if (file.eof()) {
                break; // a line still being written
            }
            offset_ += line.size() + 1;
            const nlohmann::json frame = nlohmann::json::parse(line);
            frame_ = frame.at("frame").get<std::uint64_t>();
            state_ = frame.at("state").get<std::string>();
            subY_ = frame.at("sub").at("y").get<double>();
            distance_ = frame.at("distance").get<double>();
            for (const auto& event : frame.at("events")) {
                events_.push_back({frame_, event.at("ev").get<std::string>(),
                                   event.value("name", std::string()), event.value("value", 0.0)});
            }
        }
    }

    /// Polls until `done` holds or `limit` passes; true when it held.
    template <class Done> bool WaitUntil(Done done, milliseconds limit = kReportLimit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Poll();
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
    }
    /// Waits for the `count`th event `ev` (of that name, when given) since the game started.
    bool WaitForEvent(const std::string& ev, std::size_t count = 1, const std::string& name = "") {
        return WaitUntil([&] { return Count(ev, name) >= count; });
    }
    /// Waits until `frames` more frames have run.
    bool WaitFrames(std::uint64_t frames) {
        Poll();
        const std::uint64_t until = frame_ + frames;
        return WaitUntil([&] { return frame_ >= until; });
    }

    std::size_t Count(const std::string& ev, const std::string& name = "") const {
        std::size_t count = 0;
        for (const Event& event : events_) {
            count += event.ev == ev && (name.empty() || event.name == name) ? 1 : 0;
        }
        return count;
    }
    std::vector<Event> All(const std::string& ev) const {
        std::vector<Event> found;
        for (const Event& event : events_) {
            if (event.ev == ev) {
                found.push_back(event);
            }
        }
        return found;
    }
    const std::string& State() const { return state_; }
    double SubY() const { return subY_; }
    double Distance() const { return distance_; }

  private:
    fs::path path_;
    std::size_t offset_ = 0;
    std::uint64_t frame_ = 0;
    std::string state_;
    double subY_ = 0.0;
    double distance_ = 0.0;
    std::vector<Event> events_;
};

/// Where the buttons of each screen are in a 1280x720 window: the same scene, run headless to the same
/// screens, tells (the layout depends only on the screen's size). Window pixels, origin top left.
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
    const fs::path folder = FreshFolder("no_display");
    ChildEnvironment environment = GameEnvironment();
    environment.Unset("DISPLAY");
    environment.Set("XDG_STATE_HOME", (folder / "state").string());
    const CommandResult result = RunCommand({GameBinary(), "--prefs", (folder / "prefs").string()},
                                            environment, (folder / "game.log").string(), milliseconds(10000));
    ASSERT_TRUE(result.exitCode) << "the game still ran after 10 s with no display:\n" << result.output;
    EXPECT_NE(*result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("xvfb-run"), std::string::npos) << result.output;
    KeepOnlyWhenFailed(folder);
}

} // namespace
} // namespace dw
