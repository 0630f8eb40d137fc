#pragma once

#include "backend/sdl/frame_stats.h"
#include "backend/sdl/scene_painter.h"
#include "backend/sdl/screenshot_writer.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_input_mapper.h"
#include "backend/sdl/sdl_window.h"
#include "backend/sdl/stats_overlay.h"
#include "backend/sdl/text_painter.h"
#include "backend/sdl/texture_cache.h"
#include "platform/application.h"
#include "platform/runtime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dw {

class Log;
class Scene;

struct SdlBackendOptions {
    std::string artFolder = "assets/art";
    /// Where rasterised art is kept between launches (RasterCache::UserFolder() for the game);
    /// empty keeps none.
    std::string artCacheFolder;
    /// Font files to try in order instead of the system's sans-serif font; an empty list is a machine
    /// without fonts.
    std::optional<std::vector<std::string>> fontFiles;
    bool audio = true;
    /// Supplies the real local time to Application::formatLocalTime; off keeps
    /// the runtime's fixed time, so fixed-delta runs draw the same pixels every time.
    bool realClock = true;
    /// Sees every SDL event before the backend reads it (the desktop's gamepads and window state).
    std::function<void(const SDL_Event&)> onEvent;
    /// A recorded run is played: the window's input, size and focus do not reach the scene (the recording
    /// gives them); closing the window still ends the game.
    bool playback = false;
};

/// The windowed backend: SDL events in, the scene's pictures, text, particles
/// and sound out, screenshots and window requests carried out. It keeps the
/// scene's Screen equal to the window's size in pixels, from construction on.
///
/// Screenshots: the pixels of a frame are read on the frame thread, then
/// encoded and written on a worker (see ScreenshotWriter); the full path of a
/// written file, or why it could not be written, is logged in a later frame.
/// A bare file name (Application::screenshotRequests) goes into the user's
/// screenshot folder (see ScreenshotFolder) and must be a plain file name; a
/// path (Application::screenshotPaths) is written exactly where it says.
class SdlBackend : public FrameBackend {
  public:
    SdlBackend(SdlWindow& window, Scene& scene, SdlBackendOptions options = {});
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend() override;

    void PollInput(Scene& scene) override;
    /// Paints the frame (with the F3 overlay when it is on), syncs sound and makes the next step of
    /// the scene's clips, takes the screenshots asked for, follows the cursor
    /// (Application::cursor, cursorHotSpot, cursorMode), then presents and counts the frame's time.
    void Draw(Scene& scene) override;

    /// True for the frame in which the window lost the keyboard focus (held input was released then).
    bool FocusLost() const { return focusLost_; }
    bool HasFocus() const { return hasFocus_; }
    /// Waits for every screenshot asked for so far and logs how each went.
    void FinishScreenshots();
    /// Screenshots refused or not written, among those already reported.
    std::size_t ScreenshotFailures() const { return screenshotFailures_; }
    const ScenePainter& Painter() const { return painter_; }
    /// Frame times and painted pixels of every frame drawn so far (the F3 overlay shows its last second).
    const FrameStats& Stats() const { return stats_; }
    bool IsStatsOverlayShown() const { return overlay_.IsShown(); }
    /// The wall-clock time (seconds since the epoch) at which the first frame was presented; 0 before it.
    double FirstPresentWallSec() const { return firstPresentWallSec_; }
    const SdlAudio& Audio() const { return audio_; }

  private:
    void UpdateScreen(Scene& scene);
    void UpdateCursor(const Application& app);
    void DrawSoftwareCursor(Scene& scene);
    /// Reads the frame painted so far (before it is presented) for every screenshot asked for.
    void TakeScreenshots(Scene& scene);
    /// Where the screenshot `request` goes, or empty after logging why it is refused.
    std::string ScreenshotPath(const std::string& request);
    /// The frame's pixels as rows of RGB from the top; empty with `problem` set when they cannot be read.
    std::vector<std::uint8_t> ReadPixels(WindowSize size, std::string& problem);
    /// Logs how one screenshot went and counts a failure.
    void Report(const ScreenshotOutcome& outcome);
    void ReportScreenshots();

    SdlWindow& window_;
    Log& log_;
    TextureCache textures_;
    TextPainter text_;
    ScenePainter painter_;
    SdlAudio audio_;
    SdlInputMapper input_;
    bool playback_ = false;
    /// Where the window's input goes during a playback, so that the scene never sees it.
    Input windowOnlyInput_;
    FrameStats stats_;
    StatsOverlay overlay_;
    std::uint64_t frameStartTicks_ = 0;
    double firstPresentWallSec_ = 0.0;
    bool focusLost_ = false;
    bool hasFocus_ = true;
    std::string screenshotFolder_;
    std::size_t screenshotFailures_ = 0;
    std::string cursorArt_;
    Vec2 cursorHotSpot_{};
    CursorMode cursorMode_ = CursorMode::Auto;
    SDL_Cursor* cursor_ = nullptr;
    std::function<void(const SDL_Event&)> onEvent_;
    ScreenshotWriter screenshots_; // last: it finishes its pictures before the rest goes
};

} // namespace dw
