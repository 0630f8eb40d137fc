#pragma once

// The real game window on a private Xvfb display: the fixture that starts both, drives the window with
// xdotool, and follows what the game reports in its trace (never a sleep).
#include "platform/temp_folder.h"
#include "window/child_process.h"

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

namespace dw::test {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;
inline constexpr milliseconds kCommandLimit{5000};
/// How long the game may take to report each step of the loop (a run without input crashes within
/// seconds; the sanitizer builds run the window slower).
inline constexpr milliseconds kReportLimit{30000};
/// Frames for a slide to end, so that the next press counts (the longest slide takes 0.55 s).
inline constexpr std::uint64_t kSlideFrames = 45;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string GameBinary() {
    return std::string(DW_BINARY_DIR) + "/deepwake";
}

/// The environment of the game as a player runs it: the X11 display (not the
/// dummy video driver the test runner sets for every test) and silent audio.
inline ChildEnvironment GameEnvironment() {
    ChildEnvironment environment;
    environment.Unset("SDL_VIDEODRIVER").Unset("SDL_RENDER_DRIVER").Unset("WAYLAND_DISPLAY");
    environment.Set("SDL_AUDIODRIVER", "dummy");
    return environment;
}

/// Leaves a failed test's folder in place, its screenshots and logs with it, and says where.
inline void KeepWhenFailed(TempFolder& folder) {
    if (::testing::Test::HasFailure()) {
        folder.Keep();
        std::fprintf(stderr, "screenshots and logs kept in %s\n", folder.Path().c_str());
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
        temp_.emplace("deepwake-window");
        folder_ = temp_->Path();
        StartDisplay();
    }

    void TearDown() override {
        game_.reset();
        xvfb_.reset();
        if (temp_) {
            KeepWhenFailed(*temp_);
        }
    }

    /// Starts the game on the display with its trace, in the test's own folders; `extra` goes on its
    /// command line.
    void StartGame(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{GameBinary(), "--prefs", PrefsFolder().string(), "--trace",
                                      TracePath().string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        // A trace of an earlier game must not be read as this one's.
        fs::remove(TracePath());
        game_.emplace(argv, WindowEnvironment(), (folder_ / "game.log").string());
    }

    /// Runs the game on the display with `args` alone, to its end, its output in `outputFile`.
    CommandResult RunGameToItsEnd(const std::vector<std::string>& args, const fs::path& outputFile) {
        std::vector<std::string> argv{GameBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunCommand(argv, WindowEnvironment(), outputFile.string(), kReportLimit);
    }

    /// The game's environment on the display, with the test's own folders.
    ChildEnvironment WindowEnvironment() const {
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
        return environment;
    }

    fs::path PrefsFolder() const { return folder_ / "prefs"; }
    fs::path PicturesFolder() const { return folder_ / "pictures"; }
    fs::path StateFolder() const { return folder_ / "state"; }
    fs::path TracePath() const { return folder_ / "trace.jsonl"; }

    /// Stops the game as closing its window does, and returns its exit code.
    int StopGame() { return game_->Stop(); }
    ChildProcess& Game() { return *game_; }
    /// Stops the X server under the running game, as a lost display connection does.
    void StopDisplay() { xvfb_.reset(); }
    std::string GameLogText() const { return ReadFile(folder_ / "game.log"); }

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

    std::optional<TempFolder> temp_;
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
} // namespace dw::test
