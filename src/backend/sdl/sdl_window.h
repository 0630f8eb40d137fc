#pragma once

#include "backend/sdl/window_fit.h"

#include <SDL.h>
#include <vector>

namespace dw {

/// A size in window points or in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
};

/// The game's window and its SDL renderer: resizable, high-DPI aware, no
/// vsync (the frame loop paces itself). Starts SDL's video and the image
/// loader, and stops them again when it goes.
class SdlWindow {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    /// Opens the window; the renderer is the one SDL_RENDER_DRIVER names, else SDL's choice.
    /// Throws std::runtime_error with the cause and what to do (a display, or `xvfb-run`) on failure.
    explicit SdlWindow(int width = kDefaultWidth, int height = kDefaultHeight,
                       const char* title = "Deepwake");
    /// Opens the window where `wanted` asks, fitted to the connected displays (see FitWindow).
    explicit SdlWindow(const WindowPlacement& wanted, const char* title = "Deepwake");
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    SDL_Window& Window() { return *window_; }
    SDL_Renderer& Renderer() { return *renderer_; }
    /// The window's size in points (the unit of mouse events).
    WindowSize PointSize() const;
    /// The drawable size in pixels (larger than PointSize on high-DPI screens; 0 when minimised).
    WindowSize PixelSize() const;
    void ToggleFullscreen();
    bool IsFullscreen() const;
    /// Where the window was opened, and why a wanted place was not used.
    const FittedWindow& Fitted() const { return fitted_; }
    /// The usable bounds of every connected display in points, the primary first.
    static std::vector<WindowRect> UsableDisplays();

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    FittedWindow fitted_;
};

} // namespace dw
