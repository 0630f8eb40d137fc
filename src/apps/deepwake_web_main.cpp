// deepwake for the browser: the game in the page's canvas, one frame per
// animation frame of the page (web/page/ loads it). The art and the font come
// with the page's data; the scene starts once the page is in landscape, so
// the screen fitting sees the shape the game is played in.
#include "apps/web/page_status.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/sdl_window.h"
#include "backend/web/web_loop.h"
#include "content/game_scene.h"
#include "interface/gui_manager.h"
#include "platform/runtime.h"
#include "platform/scene.h"

#include <SDL.h>
#include <cstdint>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr const char* kArtFolder = "/assets/art";
/// Saved progress lives in the page's memory for now, so a reload starts afresh.
constexpr const char* kPrefsFolder = "/prefs";

dw::SdlBackendOptions BackendOptions() {
    dw::SdlBackendOptions options;
    options.artFolder = kArtFolder;
    return options;
}

class WebGame {
  public:
    WebGame() : scene_(dw::SceneConfig{1, kPrefsFolder, true}), backend_(window_, scene_, BackendOptions()) {
        dw::BuildGameScene(scene_);
        runtime_ = std::make_unique<dw::Runtime>(scene_, backend_);
        EmscriptenVisibilityChangeEvent visibility{};
        pageHidden_ = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
                      visibility.hidden != 0;
        emscripten_set_visibilitychange_callback(this, 1, &WebGame::OnVisibilityChange);
    }

    void Frame(float dtSec) {
        if (!started_) {
            // Presses and keys made before the game was on screen (on the "turn your phone" hint,
            // while it turned) must not reach the menu.
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (!IsLandscape()) {
                if (!reportedWaiting_) {
                    dw::PageStatus::Waiting();
                    reportedWaiting_ = true;
                }
                return;
            }
            started_ = true;
        }
        runtime_->StepFrame(dtSec);
        PauseIfUnplayable();
        status_.Frame(scene_, ++frame_);
    }

  private:
    static EM_BOOL OnVisibilityChange(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event,
                                      void* self) {
        auto& game = *static_cast<WebGame*>(self);
        game.pageHidden_ = event->hidden != 0;
        // A hidden page gets no more frames, so the pause cannot wait for the next one.
        if (game.started_) {
            game.PauseIfUnplayable();
        }
        return EM_FALSE;
    }

    // A page that cannot be played (hidden, or upright behind the "turn your phone" hint) pauses the
    // run as a window that loses its focus does; the player goes on from the pause menu.
    void PauseIfUnplayable() {
        if (!IsPlayable()) {
            dw::GUIManager::Instance()->PlayerLeft();
        }
    }

    bool IsLandscape() const {
        const dw::WindowSize size = window_.PixelSize();
        return size.width > 0 && size.width > size.height;
    }
    bool IsPlayable() const { return !pageHidden_ && IsLandscape(); }

    dw::Scene scene_;
    dw::SdlWindow window_;
    dw::SdlBackend backend_;
    std::unique_ptr<dw::Runtime> runtime_;
    dw::PageStatus status_;
    std::uint64_t frame_ = 0;
    bool started_ = false;
    bool reportedWaiting_ = false;
    bool pageHidden_ = false;
};

} // namespace

int main() {
    WebGame* game = nullptr;
    try {
        // The game lives as long as the page.
        game = new WebGame();
    } catch (const std::exception& error) {
        // The first line says what failed; the rest of a window error is advice for desktops.
        const std::string what = error.what();
        dw::PageStatus::Fault("The game cannot start in this browser: " + what.substr(0, what.find('\n')));
        return 1;
    }
    dw::WebLoop::Run([game](float dtSec) {
        try {
            game->Frame(dtSec);
        } catch (const std::exception& error) {
            // The frame path throws nothing by design; should it, the page says so instead of freezing.
            dw::PageStatus::Fault(std::string("The game stopped: ") + error.what());
            emscripten_cancel_main_loop();
        }
    });
}
