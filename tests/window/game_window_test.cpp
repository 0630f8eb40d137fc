// End-to-end tests of the real game window: the deepwake binary runs on a
// private Xvfb display, xdotool presses the mouse, ImageMagick's `import`
// captures the screen, and the checks read the pixels of those screenshots.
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
/// The TAP TO PLAY button is by far the largest patch of gold on the title screen.
constexpr int kButtonPixels = 10000;
constexpr int kSubmarinePixels = 500;
/// Screen pixels the submarine must rise while the press is held.
constexpr double kClimbPixels = 30.0;
/// The pilot's start animation between TAP TO PLAY and the run.
constexpr milliseconds kPilotStart{1200};
/// When to press after TAP TO PLAY: the controls come on 1 s into the run,
/// and from then the submarine sinks faster the longer the press waits.
constexpr milliseconds kControlsOn = kPilotStart + milliseconds(1150);
constexpr milliseconds kHold{1200};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

/// A screenshot's pixels: 8-bit RGB, rows from the top.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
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

/// A half-open pixel rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// A connected patch of pixels: its size, centroid and bounds.
struct Blob {
    int pixels = 0;
    double centreX = 0.0;
    double centreY = 0.0;
    Rect bounds;
};

/// The submarine hull's yellow-to-orange gradient (measured in the screenshots
/// from about (251,208,89) down to (232,137,43)). The buttons, coins and the
/// hangar's hazard stripes share this gold, so searches keep to a region.
bool IsHullColour(Rgb c) {
    return c.r >= 200 && c.g >= 110 && c.g <= 225 && c.b <= 115 && c.r - c.b >= 120;
}

/// The largest 8-connected patch of hull colour inside `area` (0 pixels when there is none).
Blob LargestHullBlob(const ScreenImage& image, Rect area) {
    area.right = std::min(area.right, image.width);
    area.bottom = std::min(area.bottom, image.height);
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0) {
        return {};
    }
    std::vector<bool> seen(static_cast<std::size_t>(w) * h, false);
    std::vector<std::pair<int, int>> stack;
    Blob best;
    for (int y0 = area.top; y0 < area.bottom; ++y0) {
        for (int x0 = area.left; x0 < area.right; ++x0) {
            const std::size_t start = static_cast<std::size_t>(y0 - area.top) * w + (x0 - area.left);
            if (seen[start] || !IsHullColour(image.At(x0, y0))) {
                continue;
            }
            seen[start] = true;
            stack.assign(1, {x0, y0});
            Blob blob;
            blob.bounds = {x0, y0, x0 + 1, y0 + 1};
            double sumX = 0.0;
            double sumY = 0.0;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++blob.pixels;
                sumX += x;
                sumY += y;
                blob.bounds = {std::min(blob.bounds.left, x), std::min(blob.bounds.top, y),
                               std::max(blob.bounds.right, x + 1), std::max(blob.bounds.bottom, y + 1)};
                for (int ny = y - 1; ny <= y + 1; ++ny) {
                    for (int nx = x - 1; nx <= x + 1; ++nx) {
                        if (nx < area.left || nx >= area.right || ny < area.top || ny >= area.bottom) {
                            continue;
                        }
                        const std::size_t i = static_cast<std::size_t>(ny - area.top) * w + (nx - area.left);
                        if (!seen[i] && IsHullColour(image.At(nx, ny))) {
                            seen[i] = true;
                            stack.emplace_back(nx, ny);
                        }
                    }
                }
            }
            if (blob.pixels > best.pixels) {
                blob.centreX = sumX / blob.pixels;
                blob.centreY = sumY / blob.pixels;
                best = blob;
            }
        }
    }
    return best;
}

/// How far the seafloor moved left between two shots, and how well that
/// shift (and no shift at all) lines the two pictures up: mean RGB difference.
struct FloorShift {
    int pixels = 0;
    double mismatch = 0.0;
    double unshiftedMismatch = 0.0;
};

FloorShift SeafloorShift(const ScreenImage& before, const ScreenImage& after) {
    constexpr int kMaxShift = 640;
    constexpr int kBandHeight = 40;
    const int top = after.height - kBandHeight - 4;
    auto mismatch = [&](int dx) {
        long total = 0;
        long count = 0;
        for (int y = top; y < top + kBandHeight; ++y) {
            for (int x = 0; x + kMaxShift < after.width; x += 2) {
                const Rgb a = after.At(x, y);
                const Rgb b = before.At(x + dx, y);
                total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                ++count;
            }
        }
        return static_cast<double>(total) / static_cast<double>(count);
    };
    FloorShift shift;
    shift.unshiftedMismatch = mismatch(0);
    shift.mismatch = shift.unshiftedMismatch;
    for (int dx = 1; dx <= kMaxShift; ++dx) {
        const double m = mismatch(dx);
        if (m < shift.mismatch) {
            shift = {dx, m, shift.unshiftedMismatch};
        }
    }
    return shift;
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
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (FindProgram(tool).empty()) {
                GTEST_SKIP() << tool << " is not installed (apt-get install -y xvfb xdotool imagemagick)";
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
        game_.emplace(std::vector<std::string>{GameBinary(), "--prefs", (folder_ / "prefs").string()},
                      environment, (folder_ / "game.log").string());
    }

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

    /// Captures the whole screen to NAME.png in the test's folder.
    ScreenImage Shot(const std::string& name) {
        const std::string path = (folder_ / (name + ".png")).string();
        const CommandResult result =
            RunCommand({FindProgram("import"), "-window", "root", path}, DisplayEnvironment(),
                       (folder_ / "import.log").string(), kCommandLimit);
        if (result.exitCode != 0) {
            throw std::runtime_error("import failed: " + result.output);
        }
        return LoadScreenImage(path);
    }

    bool GameRunning() { return game_ && game_->Running(); }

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

TEST_F(GameWindowTest, TapToPlayScrollsTheLevelAndHoldingThePressClimbs) {
    StartGame();
    const CommandResult window = Xdotool({"search", "--sync", "--name", "^Deepwake$"});
    ASSERT_EQ(window.exitCode, 0) << "no Deepwake window appeared" << GameLog();

    // The title screen, once the first frame is up.
    ScreenImage title;
    Blob button;
    for (int attempt = 0; attempt < 20 && button.pixels < kButtonPixels; ++attempt) {
        title = Shot("1-title");
        button = LargestHullBlob(title, {0, 0, kScreenWidth, kScreenHeight});
    }
    ASSERT_GE(button.pixels, kButtonPixels) << "no TAP TO PLAY button on the screen" << GameLog();
    // Left of the title, only the submarine in its berth is gold.
    const Blob berth = LargestHullBlob(title, {0, 0, kScreenWidth / 3, kScreenHeight});
    ASSERT_GE(berth.pixels, kSubmarinePixels) << "no submarine in the hangar";

    Press({"mousemove", std::to_string(static_cast<int>(button.centreX)),
           std::to_string(static_cast<int>(button.centreY)), "click", "1"});
    const auto clicked = std::chrono::steady_clock::now();
    bool started = false;
    for (int attempt = 0; attempt < 20 && !started; ++attempt) {
        started =
            LargestHullBlob(Shot("2-started"), {0, 0, kScreenWidth, kScreenHeight}).pixels < kButtonPixels;
    }
    ASSERT_TRUE(started) << "the TAP TO PLAY button is still there after the click" << GameLog();

    // For its first second the run moves the submarine out of the hangar at
    // its berth height with the controls off (a press then is ignored); then
    // it sinks until the press. The hold starts just after the controls come
    // on, and the pixels are read once all the shots are taken.
    std::this_thread::sleep_until(clicked + kPilotStart);
    const ScreenImage running = Shot("3-running");
    std::this_thread::sleep_for(milliseconds(300));
    const ScreenImage later = Shot("4-running");
    std::this_thread::sleep_until(clicked + kControlsOn);
    Press({"mousedown", "1"});
    std::this_thread::sleep_for(kHold);
    const ScreenImage held = Shot("5-held");
    Press({"mouseup", "1"});
    ASSERT_TRUE(GameRunning()) << "the game ended during the run" << GameLog();

    const FloorShift shift = SeafloorShift(running, later);
    EXPECT_GT(shift.pixels, 0) << "the seafloor did not move left";
    EXPECT_LT(shift.mismatch * 2.0, shift.unshiftedMismatch)
        << "the seafloor matches no better shifted by " << shift.pixels << " pixels than unshifted";

    // The HUD's pilot badge is gold as well but sits left of the submarine's
    // right half, which keeps its column while the level goes by. The height
    // in the berth is the highest the hold can start from, and it is clear of
    // the hangar's gold hazard stripes, which pass the column about 1.2 s in.
    const Rect column{(berth.bounds.left + berth.bounds.right) / 2, 0, berth.bounds.right + 12,
                      kScreenHeight};
    const Blob beforeHold = LargestHullBlob(title, column);
    const Blob afterHold = LargestHullBlob(held, column);
    ASSERT_GE(beforeHold.pixels, kSubmarinePixels / 2) << "no submarine in its column before the hold";
    ASSERT_GE(afterHold.pixels, kSubmarinePixels / 2) << "no submarine in its column after the hold";
    EXPECT_LT(afterHold.centreY, beforeHold.centreY - kClimbPixels)
        << "the submarine went from y " << beforeHold.centreY << " in its berth to " << afterHold.centreY
        << " after the held press";

    EXPECT_EQ(StopGame(), 0) << "the game did not close cleanly" << GameLog();
}

TEST(GameWithoutDisplayTest, ExitsWithAnErrorNamingXvfbRun) {
    const fs::path folder = FreshFolder("no_display");
    ChildEnvironment environment = GameEnvironment();
    environment.Unset("DISPLAY");
    const CommandResult result = RunCommand({GameBinary(), "--prefs", (folder / "prefs").string()},
                                            environment, (folder / "game.log").string(), milliseconds(10000));
    ASSERT_TRUE(result.exitCode) << "the game still ran after 10 s with no display:\n" << result.output;
    EXPECT_NE(*result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("xvfb-run"), std::string::npos) << result.output;
    KeepOnlyWhenFailed(folder);
}

} // namespace
} // namespace dw
