// deepwake for the browser: the game in the page's canvas, one frame per
// animation frame of the page (web/page/ loads it). The art and the font come
// with the page's data. Saved progress is kept in the browser's IndexedDB and
// analytics events in its local storage. The scene starts once the saved
// progress is loaded and the page is in landscape, so the screen fitting sees
// the shape the game is played in.
#include "apps/web/page_status.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/sdl_window.h"
#include "backend/web/local_storage.h"
#include "backend/web/prefs_storage.h"
#include "backend/web/web_loop.h"
#include "content/game_scene.h"
#include "interface/gui_manager.h"
#include "platform/analytics_event_line.h"
#include "platform/preferences.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/stored_events_provider.h"
#include "services/kestrune_event_manager.h"

#include <SDL.h>
#include <chrono>
#include <cstdint>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr const char* kArtFolder = "/assets/art";
/// The preferences folder in the page's memory, filled from and copied to IndexedDB (PrefsStorage).
constexpr const char* kPrefsFolder = "/prefs";

dw::SdlBackendOptions BackendOptions() {
    dw::SdlBackendOptions options;
    options.artFolder = kArtFolder;
    return options;
}

dw::StoredEventsSettings AnalyticsSettings() {
    dw::StoredEventsSettings settings;
    settings.nowMs = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    settings.sessionId = dw::NewAnalyticsSessionId();
    return settings;
}

class WebGame {
  public:
    explicit WebGame(dw::PrefsStorage& storage)
        : analytics_(localStorage_, AnalyticsSettings()), scene_(dw::SceneConfig{1, kPrefsFolder, true}),
          backend_(window_, scene_, BackendOptions()) {
        // Before the first save, which the scene's first frame may make.
        scene_.Prefs().SetSaveObserver(&storage);
        dw::BuildGameScene(scene_);
        dw::KestruneEventManager::Instance()->provider = &analytics_;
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

    // The analytics provider outlives the scene that sends to it.
    dw::LocalStorage localStorage_;
    dw::StoredEventsProvider analytics_;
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

// The game once its saved progress has been loaded; nullptr (with the page told why) when it cannot start.
WebGame* StartGame(dw::PrefsStorage& storage) {
    try {
        // The game lives as long as the page.
        return new WebGame(storage);
    } catch (const std::exception& error) {
        // The first line says what failed; the rest of a window error is advice for desktops.
        const std::string what = error.what();
        dw::PageStatus::Fault("The game cannot start in this browser: " + what.substr(0, what.find('\n')));
        return nullptr;
    }
}

} // namespace

int main() {
    // Lives as long as the page.
    auto* storage = new dw::PrefsStorage(kPrefsFolder);
    WebGame* game = nullptr;
    dw::WebLoop::Run([storage, game](float dtSec) mutable {
        if (game == nullptr) {
            if (!storage->IsLoaded()) {
                return;
            }
            game = StartGame(*storage);
            if (game == nullptr) {
                emscripten_cancel_main_loop();
                return;
            }
        }
        try {
            game->Frame(dtSec);
            storage->AfterFrame();
        } catch (const std::exception& error) {
            // The frame path throws nothing by design; should it, the page says so instead of freezing.
            dw::PageStatus::Fault(std::string("The game stopped: ") + error.what());
            emscripten_cancel_main_loop();
        }
    });
}
