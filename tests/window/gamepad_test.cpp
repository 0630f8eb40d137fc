// A gamepad plugged into the running game through SDL's virtual game controller: it arrives and
// leaves as a real pad does, its south button presses TAP TO PLAY on the main menu and climbs in a
// run, Start pauses; on the menu its d-pad moves a focus that the south button presses. The game
// runs in this process on SDL's dummy video driver, with the desktop's own session, as the windowed
// game wires it.
#include "backend/desktop/desktop_session.h"
#include "backend/desktop/termination_signals.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/sdl_window.h"
#include "content/game_scene.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"
#include "run/player_manager.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxFrames = 120;

class GamepadTest : public testing::Test {
  protected:
    void SetUp() override {
#if !SDL_VERSION_ATLEAST(2, 24, 0)
        GTEST_SKIP() << "SDL before 2.24 has no virtual game controller to plug in";
#else
        // SDL hands pad events only to a window with the keyboard focus, which the dummy driver's window
        // never gets; a player's window has it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        scene_ = std::make_unique<Scene>(SceneConfig{1, prefs_.Path()});
        window_ = std::make_unique<SdlWindow>(320, 180);
        desktop_ = std::make_unique<DesktopSession>(*scene_, *window_, signals_, false);
        SdlBackendOptions options;
        options.artFolder = std::string(DW_SOURCE_DIR) + "/assets/art";
        options.audio = false;
        options.onEvent = desktop_->EventHook();
        backend_ = std::make_unique<SdlBackend>(*window_, *scene_, options);
        BuildGameScene(*scene_);
        runtime_ = std::make_unique<Runtime>(*scene_, *backend_);
        Step(5);
#endif
    }

    void TearDown() override {
        Unplug();
        runtime_.reset();
        backend_.reset();
        desktop_.reset();
        window_.reset();
        scene_.reset();
    }

    /// Plugs a pad in; false (with the reason) when this SDL cannot make one.
    bool PlugIn(std::string& problem) {
#if SDL_VERSION_ATLEAST(2, 24, 0)
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "Deepwake test pad";
        index_ = SDL_JoystickAttachVirtualEx(&pad);
        stick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        if (stick_ == nullptr) {
            problem = SDL_GetError();
            return false;
        }
        return true;
#else
        problem = "SDL before 2.24";
        return false;
#endif
    }

    void Unplug() {
        if (stick_ != nullptr) {
            SDL_JoystickClose(stick_);
            SDL_JoystickDetachVirtual(index_);
            stick_ = nullptr;
        }
    }

    /// Holds or lets go of a button for the next frame.
    void Hold(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0), 0) << SDL_GetError();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime_->StepFrame(kStep);
            for (const GameEvent& event : scene_->Events().Frame()) {
                seen_.push_back(std::string(event.ev) + " " + std::string(event.name));
                history_.push_back(seen_.back());
            }
        }
    }

    /// Presses and lets go of a button, a frame apart.
    void Tap(SDL_GameControllerButton button) {
        Hold(button, true);
        Step();
        Hold(button, false);
    }

    /// Steps until the event `ev NAME` (or only `ev` with an empty name) comes; false after kMaxFrames.
    /// The name of the event that came is kept in `lastName_`.
    bool StepUntil(const std::string& event) {
        for (int i = 0; i < kMaxFrames; ++i) {
            for (const std::string& seen : seen_) {
                if (seen == event || seen.rfind(event + " ", 0) == 0) {
                    lastName_ = seen.substr(std::min(seen.size(), seen.find(' ') + 1));
                    seen_.clear();
                    return true;
                }
            }
            seen_.clear();
            Step();
        }
        return false;
    }

    bool StepUntilLogged(const std::string& line) {
        for (int i = 0; i < kMaxFrames && scene_->GetLog().CountOf(LogLevel::Info, line) == 0; ++i) {
            Step();
        }
        return scene_->GetLog().CountOf(LogLevel::Info, line) == 1;
    }

    TempFolder prefs_{"deepwake-gamepad-test"};
    TerminationSignals signals_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<DesktopSession> desktop_;
    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<Runtime> runtime_;
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
    std::vector<std::string> seen_;
    std::string lastName_;
    std::vector<std::string> history_; // every event of the test, in order
};

TEST_F(GamepadTest, APadPluggedInPlaysTheSouthButtonPressesStartPausesAndItsLeavingIsSeen) {
    std::string problem;
    if (!PlugIn(problem)) {
        GTEST_SKIP() << "this SDL cannot plug in a virtual game controller: " << problem;
    }
    ASSERT_TRUE(StepUntilLogged("Gamepad connected: Deepwake test pad."));

    // On the main menu the south button is TAP TO PLAY.
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(StepUntil("pilotStart"));

    // Once the pilot has boarded, it climbs while held and dives when let go; Start pauses.
    PlayerManager& player = *PlayerManager::Instance();
    for (int i = 0; i < 10 * kMaxFrames && !player.subEnabled; ++i) {
        Step();
    }
    ASSERT_TRUE(player.subEnabled) << "the run never began";
    Hold(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(StepUntil("climb"));
    Hold(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_TRUE(StepUntil("dive"));
    Tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(StepUntil("pause"));

    Unplug();
    EXPECT_TRUE(StepUntilLogged("Gamepad disconnected: Deepwake test pad."));
}

TEST_F(GamepadTest, OnTheMenuTheDpadMovesAFocusThatTheSouthButtonPresses) {
    std::string problem;
    if (!PlugIn(problem)) {
        GTEST_SKIP() << "this SDL cannot plug in a virtual game controller: " << problem;
    }
    ASSERT_TRUE(StepUntilLogged("Gamepad connected: Deepwake test pad."));

    // The first press shows the focus on the button nearest the centre, TAP TO PLAY; the next moves
    // it to the button on its left.
    Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_TRUE(StepUntil("focus")) << "the d-pad showed no focus";
    Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_TRUE(StepUntil("focus")) << "the d-pad moved no focus";
    const std::string focused = lastName_;
    ASSERT_NE(focused, "PlayTriggerer");
    // The south button presses the focused button through the click path; no run starts.
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(StepUntil("button")) << "the south button pressed nothing";
    EXPECT_EQ(lastName_, focused);
    Step(30);
    EXPECT_EQ(std::count_if(history_.begin(), history_.end(),
                            [](const std::string& seen) { return seen.rfind("pilotStart", 0) == 0; }),
              0)
        << "the press on " << focused << " started a run";
}

} // namespace
} // namespace dw
