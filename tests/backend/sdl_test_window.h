#pragma once

#include "backend/scoped_env.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/sdl_window.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace dw {

/// A small SDL window (dummy video driver, software renderer under ctest)
/// with the SDL backend on a fresh scene, art from a private temporary folder,
/// and no sound unless a test asks for it.
class SdlTestWindow : public testing::Test {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        std::filesystem::create_directories(folder / "art");
        scene = std::make_unique<Scene>(SceneConfig{1, (folder / "prefs").string()});
        window = std::make_unique<SdlWindow>(kWidth, kHeight);
        scene->GetCamera().position = {0.0f, 0.0f, -10.0f};
        scene->GetCamera().orthographicSize = 5.0f; // 18 pixels per world unit at 180 pixels high
        scene->GetCamera().background = {0.0f, 0.0f, 0.0f, 1.0f};
    }

    void TearDown() override {
        shot.reset();
        runtime.reset();
        backend.reset();
        window.reset();
        scene.reset();
    }

    /// Creates the backend (and a runtime over it) with `options`; the art folder is the test's own.
    void StartBackend(SdlBackendOptions options = {}) {
        options.artFolder = (folder / "art").string();
        options.audio = options.audio && audio;
        options.realClock = false;
        backend = std::make_unique<SdlBackend>(*window, *scene, options);
        runtime = std::make_unique<Runtime>(*scene, *backend);
    }

    void WriteArt(const std::string& name, const std::string& svg) {
        std::ofstream(folder / "art" / (name + ".svg")) << svg;
    }

    /// Runs one frame that saves a screenshot, and loads it back as RGBA pixels.
    SDL_Surface* Frame() {
        if (!backend) {
            StartBackend();
        }
        const std::string path = (folder / "frame.png").string();
        std::filesystem::remove(path);
        scene->GetApp().screenshotPaths.push_back(path);
        runtime->StepFrame(1.0f / 60.0f);
        backend->FinishScreenshots();
        shot.reset();
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            shot.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(loaded);
        }
        return shot.get();
    }

    /// The colour at pixel (x, y) of the last Frame(), y counted from the top; 0xRRGGBB.
    std::uint32_t Pixel(int x, int y) const {
        if (!shot || x < 0 || y < 0 || x >= shot->w || y >= shot->h) {
            return 0xFFFFFFFFu;
        }
        const auto* row = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch;
        const std::uint8_t* p = row + x * 4;
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
    }

    /// A flat renderer of `size` at `position`.
    Renderer& Quad(const char* name, Vec3 position, Vec2 size, Color color) {
        SceneObject& object = scene->CreateObject(name);
        object.SetPosition(position, Motion::Teleport);
        auto& renderer = object.AddComponent<Renderer>();
        renderer.size = size;
        renderer.color = color;
        return renderer;
    }

    struct SurfaceFree {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };

    bool audio = false;
    TempFolder temp_{"dw-sdl-test"};
    std::filesystem::path folder = temp_.Path();
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<SDL_Surface, SurfaceFree> shot;
};

} // namespace dw
