/*
 * Ties the desktop-only helpers to one running scene. SDL events go through the hook to the
 * gamepads and the window's state keeper, and AfterFrame turns a caught signal into a quit
 * request. The window's state reaches the preferences by one of two ways: SaveAtEnd on a normal
 * end, or the display-loss callback.
 */
#include "backend/desktop/desktop_session.h"

#include "backend/desktop/termination_signals.h"
#include "backend/sdl/sdl_window.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

#include <string>

namespace dw {

DesktopSession::DesktopSession(Scene& scene, SdlWindow& window, const TerminationSignals& signals,
                               bool keepWindow)
    : scene_(scene), signals_(signals), keepWindow_(keepWindow), gamepads_(scene.GetLog()), window_(window),
      displayLoss_([this] { SaveBeforeTheDisplayGoes(); }) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(&window.Window(), &x, &y);
    SDL_GetWindowSize(&window.Window(), &width, &height);
    scene.GetLog().Info("Window: " + std::to_string(width) + "x" + std::to_string(height) + " points at " +
                        std::to_string(x) + "," + std::to_string(y) +
                        (window.IsFullscreen() ? ", fullscreen." : "."));
}

// The returned function holds `this`, so it must not be called once the session is destroyed.
std::function<void(const SDL_Event&)> DesktopSession::EventHook() {
    return [this](const SDL_Event& event) {
        gamepads_.OnEvent(event);
        window_.OnEvent(event);
    };
}

void DesktopSession::AfterFrame() {
    const int signal = signals_.Received();
    // Received() goes on returning the same signal, so quitAsked_ limits the log line and the
    // request to one.
    if (signal == 0 || quitAsked_) {
        return;
    }
    quitAsked_ = true;
    scene_.GetLog().Info(std::string(TerminationSignals::Name(signal)) +
                         " received: the game saves and closes, as when its window is closed.");
    scene_.GetApp().quitRequested = true;
}

void DesktopSession::SaveAtEnd() {
    if (keepWindow_) {
        window_.Write(scene_.Prefs());
        scene_.Prefs().Save();
    }
}

void DesktopSession::SaveBeforeTheDisplayGoes() {
    if (onDisplayLost) {
        onDisplayLost();
    }
    // The frame's saves would be written as it ends, which it never will: everything is written now.
    if (keepWindow_) {
        window_.Write(scene_.Prefs());
    }
    // Unlike SaveAtEnd, this saves even when the window's state is not kept, because progress is
    // pending too.
    scene_.Prefs().Save();
}

} // namespace dw
