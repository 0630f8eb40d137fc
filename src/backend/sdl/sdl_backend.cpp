#include "backend/sdl/sdl_backend.h"

#include "platform/scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <ctime>
#include <string>

namespace dw {

namespace {

constexpr int kCursorPixels = 32;

std::string FormatNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (format == nullptr || localtime_r(&now, &local) == nullptr) {
        return {};
    }
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

} // namespace

SdlBackend::SdlBackend(SdlWindow& window, Scene& scene, SdlBackendOptions options)
    : window_(window), textures_(window.Renderer(), options.artFolder, scene.GetLog()),
      text_(window.Renderer(), scene.GetLog(), options.fontFile),
      painter_(window.Renderer(), textures_, text_), audio_(scene.GetLog(), options.audio) {
    if (options.realClock) {
        scene.GetApp().formatLocalTime = &FormatNow;
    }
    UpdateScreen(scene);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(&window.Renderer(), &info);
    const char* driver = SDL_GetCurrentVideoDriver();
    scene.GetLog().Info(std::string("Video: ") + (driver != nullptr ? driver : "unknown") + " driver, " +
                        (info.name != nullptr ? info.name : "unknown") + " renderer, " +
                        std::to_string(scene.GetScreen().width) + "x" +
                        std::to_string(scene.GetScreen().height) + " pixels.");
}

SdlBackend::~SdlBackend() {
    if (cursor_ != nullptr) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(cursor_);
    }
}

void SdlBackend::UpdateCursor(const std::string& art) {
    if (art == cursorArt_) {
        return;
    }
    cursorArt_ = art;
    SDL_Cursor* previous = cursor_;
    cursor_ = nullptr;
    if (!art.empty()) {
        // The picture's top-left corner is the pointer's tip; missing art keeps the system cursor.
        if (SDL_Surface* picture = textures_.RasteriseSurface(art, kCursorPixels)) {
            cursor_ = SDL_CreateColorCursor(picture, 0, 0);
            SDL_FreeSurface(picture);
        }
    }
    SDL_SetCursor(cursor_ != nullptr ? cursor_ : SDL_GetDefaultCursor());
    if (previous != nullptr) {
        SDL_FreeCursor(previous);
    }
}

void SdlBackend::UpdateScreen(Scene& scene) {
    const WindowSize pixels = window_.PixelSize();
    input_.SetSizes(window_.PointSize(), pixels);
    scene.GetScreen().width = pixels.width;
    scene.GetScreen().height = pixels.height;
}

void SdlBackend::PollInput(Scene& scene) {
    focusLost_ = false;
    UpdateScreen(scene);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateScreen(scene);
        }
        switch (input_.Feed(event, scene.GetInput())) {
        case WindowRequest::Quit:
            scene.GetApp().quitRequested = true;
            break;
        case WindowRequest::ToggleFullscreen:
            window_.ToggleFullscreen();
            break;
        case WindowRequest::FocusLost:
            focusLost_ = true;
            hasFocus_ = false;
            scene.GetApp().focusLost = true;
            break;
        case WindowRequest::FocusGained:
            hasFocus_ = true;
            break;
        case WindowRequest::None:
            break;
        }
    }
    UpdateScreen(scene);
}

void SdlBackend::Draw(Scene& scene) {
    painter_.Paint(scene);
    audio_.Sync(scene, scene.GetTime().DeltaTime());
    auto& requests = scene.GetApp().screenshotRequests;
    for (const std::string& path : requests) {
        SaveScreenshot(scene, path);
    }
    requests.clear();
    UpdateCursor(scene.GetApp().cursor);
    SDL_RenderPresent(&window_.Renderer());
}

bool SdlBackend::SaveScreenshot(Scene& scene, const std::string& path) {
    const WindowSize size = window_.PixelSize();
    std::string problem;
    if (size.width <= 0 || size.height <= 0) {
        problem = "the window has no pixels (minimised?)";
    } else if (SDL_Surface* shot =
                   SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 24, SDL_PIXELFORMAT_RGB24)) {
        if (SDL_RenderReadPixels(&window_.Renderer(), nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                 shot->pitch) != 0) {
            problem = std::string("reading the pixels failed: ") + SDL_GetError();
        } else if (IMG_SavePNG(shot, path.c_str()) != 0) {
            problem = IMG_GetError();
        }
        SDL_FreeSurface(shot);
    } else {
        problem = SDL_GetError();
    }
    if (problem.empty()) {
        return true;
    }
    ++screenshotFailures_;
    scene.GetLog().Error("Screenshot: cannot write '" + path + "': " + problem);
    return false;
}

} // namespace dw
