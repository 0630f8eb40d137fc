#pragma once

#include "backend/sdl/scene_painter.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_input_mapper.h"
#include "backend/sdl/sdl_window.h"
#include "backend/sdl/text_painter.h"
#include "backend/sdl/texture_cache.h"
#include "platform/runtime.h"

#include <cstddef>
#include <optional>
#include <string>

namespace dw {

class Scene;

struct SdlBackendOptions {
    std::string artFolder = "assets/art";
    /// A font file to use instead of the system's sans-serif font.
    std::optional<std::string> fontFile;
    bool audio = true;
    /// Supplies the real local time to Application::formatLocalTime; off keeps
    /// the runtime's fixed time, so fixed-delta runs draw the same pixels every time.
    bool realClock = true;
};

/// The windowed backend: SDL events in, the scene's pictures, text, particles
/// and sound out, screenshots and window requests carried out. It keeps the
/// scene's Screen equal to the window's size in pixels, from construction on.
class SdlBackend : public FrameBackend {
  public:
    SdlBackend(SdlWindow& window, Scene& scene, SdlBackendOptions options = {});
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend() override;

    void PollInput(Scene& scene) override;
    /// Paints the frame, syncs sound, writes the screenshots asked for, follows the
    /// cursor picture (Application::cursor), then presents.
    void Draw(Scene& scene) override;

    /// True for the frame in which the window lost the keyboard focus (held input was released then).
    bool FocusLost() const { return focusLost_; }
    bool HasFocus() const { return hasFocus_; }
    /// Writes the frame painted so far (before it is presented) as a PNG file; false after logging an error.
    bool SaveScreenshot(Scene& scene, const std::string& path);
    std::size_t ScreenshotFailures() const { return screenshotFailures_; }
    const ScenePainter& Painter() const { return painter_; }
    const SdlAudio& Audio() const { return audio_; }

  private:
    void UpdateScreen(Scene& scene);
    void UpdateCursor(const std::string& art);

    SdlWindow& window_;
    TextureCache textures_;
    TextPainter text_;
    ScenePainter painter_;
    SdlAudio audio_;
    SdlInputMapper input_;
    bool focusLost_ = false;
    bool hasFocus_ = true;
    std::size_t screenshotFailures_ = 0;
    std::string cursorArt_;
    SDL_Cursor* cursor_ = nullptr;
};

} // namespace dw
