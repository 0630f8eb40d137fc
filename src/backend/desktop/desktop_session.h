#pragma once

#include "backend/desktop/display_loss.h"
#include "backend/desktop/gamepads.h"
#include "backend/desktop/window_state.h"

#include <SDL.h>
#include <functional>

namespace dw {

class Scene;
class SdlWindow;
class TerminationSignals;

/// What the desktop game adds to the SDL backend it shares with the browser: gamepads plugged in and
/// out, the window's size, place and fullscreen state kept between launches, SIGHUP and SIGTERM
/// ending the game as closing its window does, and a lost X display ending it with a message,
/// progress saved.
class DesktopSession {
  public:
    /// `keepWindow` saves the window's state at the end; fixed-frame runs leave it alone, so that
    /// their pictures never depend on it.
    DesktopSession(Scene& scene, SdlWindow& window, const TerminationSignals& signals, bool keepWindow);
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    /// Runs first when the display is lost, before the saves (the game's recording of the run finishes).
    std::function<void()> onDisplayLost;

    /// For SdlBackendOptions::onEvent.
    std::function<void(const SDL_Event&)> EventHook();
    /// Between frames: a signal caught asks the game to quit, with one log line.
    void AfterFrame();
    /// At the end of the game: the window's state (when kept) is written to the preferences store and
    /// saved.
    void SaveAtEnd();

  private:
    /// The display is gone: the window's state as last seen and every pending save are written now.
    void SaveBeforeTheDisplayGoes();

    Scene& scene_;
    const TerminationSignals& signals_;
    bool keepWindow_;
    bool quitAsked_ = false;
    Gamepads gamepads_;
    WindowStateKeeper window_;
    DisplayLossGuard displayLoss_; // last: it saves through the members above
};

} // namespace dw
