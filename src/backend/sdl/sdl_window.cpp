#include "backend/sdl/sdl_window.h"

#include <SDL_image.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dw {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

std::runtime_error NoWindow(const std::string& what) {
    return std::runtime_error(
        "cannot open the game window: " + what +
        ".\nThe game needs a display: run it on a desktop, or under a virtual display with "
        "`xvfb-run -a ./deepwake play`.\nFor a screenshot without any display: "
        "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software deepwake --frames 60 --screenshot shot.png");
}

} // namespace

SdlWindow::SdlWindow(int width, int height, const char* title)
    : SdlWindow(WindowPlacement{width, height, std::nullopt, false}, title) {}

SdlWindow::SdlWindow(const WindowPlacement& wanted, const char* title) {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        throw NoWindow(std::string("SDL cannot start its video (") + SDL_GetError() + ")");
    }
    // With no display SDL falls back to its offscreen driver on its own, and
    // the game would run where nobody can see it; only a driver asked for by
    // name (the dummy one of screenshot runs and tests) may be invisible.
    const char* askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((askedDriver == nullptr || *askedDriver == '\0') && driver != nullptr &&
        std::string_view(driver) == "offscreen") {
        SDL_QuitSubSystem(kSubsystems);
        throw NoWindow("no display could be opened (SDL found only its offscreen driver)");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // X11 takes the software renderer's frames as they are. Without this SDL would upload each one to
    // an OpenGL texture first, which on a machine without a graphics card (Mesa's llvmpipe) costs more
    // than drawing the frame. An SDL_FRAMEBUFFER_ACCELERATION set in the environment still wins.
    if (driver != nullptr && std::string_view(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    fitted_ = FitWindow(wanted, UsableDisplays());
    const int x = fitted_.position ? fitted_.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = fitted_.position ? fitted_.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const Uint32 fullscreen = wanted.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_ = SDL_CreateWindow(title, x, y, fitted_.width, fitted_.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen);
    if (window_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(kSubsystems);
        throw NoWindow("SDL_CreateWindow failed (" + error + ")");
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(kSubsystems);
        throw NoWindow("SDL_CreateRenderer failed (" + error + ")");
    }
    IMG_Init(IMG_INIT_PNG);
}

SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_QuitSubSystem(kSubsystems);
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

WindowSize SdlWindow::PointSize() const {
    WindowSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

WindowSize SdlWindow::PixelSize() const {
    WindowSize size;
    if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0) {
        return {};
    }
    return size;
}

void SdlWindow::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::vector<WindowRect> SdlWindow::UsableDisplays() {
    std::vector<WindowRect> displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
        }
    }
    return displays;
}

bool SdlWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

} // namespace dw
