/*
 * Runs a frame of the windowed game in two calls: PollInput drains SDL's event queue into an
 * Input, and Draw paints, syncs sound, copies out requested screenshots and presents. PollInput
 * stamps the frame's start and Draw subtracts it to get the frame's time, so PollInput has to come
 * first. Screenshot requests become jobs for a writer, and their outcomes are collected and logged
 * by a later Draw or by FinishScreenshots. During a playback the window's size and input are kept
 * from the scene, while requests such as quitting still work.
 */
#include "backend/sdl/sdl_backend.h"

#include "backend/sdl/screenshot_folder.h"
#include "platform/log.h"
#include "platform/scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace dw {

namespace {

// Side of the square cursor picture, used both for the system cursor and for the one drawn into
// the frame.
constexpr int kCursorPixels = 32;

// A null format or a failed conversion gives an empty string. So does a result that does not fit
// into the buffer: strftime then returns 0, and the undefined buffer contents are not read.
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

/// `text` with every byte outside printable ASCII shown as '?', for a log line.
std::string Printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up are negative and meet the first test; where it
        // is unsigned, the second catches them. A two-byte UTF-8 letter therefore shows as two
        // question marks.
        if (c < ' ' || c > '~') {
            c = '?';
        }
    }
    return shown;
}

// Takes the error-code overload so that a failed lookup does not throw; the path then stays as it
// was given.
std::string Absolute(const std::string& path) {
    std::error_code code;
    const std::filesystem::path absolute = std::filesystem::absolute(path, code);
    return code ? path : absolute.string();
}

} // namespace

// Members are built in the order the header declares them, which puts textures_ and text_ before
// painter_ and overlay_, whose constructors take them.
SdlBackend::SdlBackend(SdlWindow& window, Scene& scene, SdlBackendOptions options)
    : window_(window), log_(scene.GetLog()),
      textures_(window.Renderer(), options.artFolder, scene.GetLog(), options.artCacheFolder),
      text_(window.Renderer(), scene.GetLog(), options.fontFiles),
      painter_(window.Renderer(), textures_, text_), audio_(scene.GetLog(), options.audio),
      playback_(options.playback), overlay_(window.Renderer(), text_),
      screenshotFolder_(UserScreenshotFolder()), onEvent_(std::move(options.onEvent)) {
    if (options.realClock) {
        scene.GetApp().formatLocalTime = &FormatNow;
    }
    // Clips are made only when they can be heard, a step a frame (see Draw).
    if (audio_.IsOpen()) {
        scene.Clips().StartMaking();
    }
    // Sizes must be known before the first event is mapped. In a playback the scene's Screen is
    // left as it is, so the log line below shows that size and not the window's.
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
    // Comes first because reporting needs log_ and the failure count, which are still alive here.
    FinishScreenshots();
    if (cursor_ != nullptr) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(cursor_);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

// Does its work only when the art, hot spot or mode differs from the last call. The new values are
// stored before the picture is loaded, so art that cannot be loaded is not tried again on every
// frame.
void SdlBackend::UpdateCursor(const Application& app) {
    if (app.cursor == cursorArt_ && app.cursorHotSpot == cursorHotSpot_ && app.cursorMode == cursorMode_) {
        return;
    }
    cursorArt_ = app.cursor;
    cursorHotSpot_ = app.cursorHotSpot;
    cursorMode_ = app.cursorMode;
    // The old cursor is freed only after its successor is set, so SDL is not left using a freed
    // one.
    SDL_Cursor* previous = cursor_;
    cursor_ = nullptr;
    const bool software = cursorMode_ == CursorMode::ForceSoftware && !cursorArt_.empty();
    if (!cursorArt_.empty() && !software) {
        // Missing art keeps the system cursor.
        if (SDL_Surface* picture = textures_.RasteriseSurface(cursorArt_, kCursorPixels)) {
            cursor_ = SDL_CreateColorCursor(picture, static_cast<int>(cursorHotSpot_.x),
                                            static_cast<int>(cursorHotSpot_.y));
            // The surface is owned here and released whether or not a cursor came of it.
            SDL_FreeSurface(picture);
        }
    }
    SDL_SetCursor(cursor_ != nullptr ? cursor_ : SDL_GetDefaultCursor());
    // In software mode DrawSoftwareCursor paints the picture into the frame, so the system's
    // pointer is hidden to avoid showing two.
    SDL_ShowCursor(software ? SDL_DISABLE : SDL_ENABLE);
    if (previous != nullptr) {
        SDL_FreeCursor(previous);
    }
}

void SdlBackend::DrawSoftwareCursor(Scene& scene) {
    if (cursorMode_ != CursorMode::ForceSoftware || cursorArt_.empty()) {
        return;
    }
    const float size = static_cast<float>(kCursorPixels);
    SDL_Texture* picture = textures_.Get(cursorArt_, size, size);
    if (picture == nullptr) {
        return;
    }
    // Input positions count from the bottom, the renderer's from the top.
    const Vec2 mouse = scene.GetInput().MousePosition();
    // The hot spot, not the picture's corner, lands on the mouse. With a screen height of 720, a
    // mouse y of 700 and a hot spot y of 4, the top edge is at 720 - 700 - 4 = 16.
    const SDL_FRect where{mouse.x - cursorHotSpot_.x,
                          static_cast<float>(scene.GetScreen().height) - mouse.y - cursorHotSpot_.y, size,
                          size};
    SDL_RenderCopyF(&window_.Renderer(), picture, nullptr, &where);
}

void SdlBackend::UpdateScreen(Scene& scene) {
    const WindowSize pixels = window_.PixelSize();
    input_.SetSizes(window_.PointSize(), pixels);
    // The mapper follows the real window even in a playback; only the scene's Screen is spared.
    if (playback_) {
        return;
    }
    scene.GetScreen().width = pixels.width;
    scene.GetScreen().height = pixels.height;
}

void SdlBackend::PollInput(Scene& scene) {
    frameStartTicks_ = SDL_GetPerformanceCounter();
    focusLost_ = false;
    UpdateScreen(scene);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (onEvent_) {
            onEvent_(event);
        }
        // Refreshed at once, since pointer events later in the queue are scaled with these sizes.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateScreen(scene);
        }
        switch (input_.Feed(event, playback_ ? windowOnlyInput_ : scene.GetInput())) {
        case WindowRequest::Quit:
            scene.GetApp().quitRequested = true;
            break;
        case WindowRequest::ToggleFullscreen:
            window_.ToggleFullscreen();
            break;
        case WindowRequest::ToggleStats:
            overlay_.Toggle();
            break;
        case WindowRequest::FocusLost:
            focusLost_ = true;
            hasFocus_ = false;
            // Only ever raised here: a flag that is already set stays set, and a playback does not
            // raise it.
            scene.GetApp().focusLost = scene.GetApp().focusLost || !playback_;
            break;
        case WindowRequest::FocusGained:
            hasFocus_ = true;
            break;
        case WindowRequest::None:
            break;
        }
    }
    // A fullscreen toggle in the loop may have changed the size before its own event is read.
    UpdateScreen(scene);
}

void SdlBackend::Draw(Scene& scene) {
    UpdateCursor(scene.GetApp());
    painter_.Paint(scene);
    // This frame is added to the statistics only after it is presented, so the overlay shows
    // figures up to the previous one.
    overlay_.Draw(stats_.LastSecond(), scene.GetScreen());
    DrawSoftwareCursor(scene);
    audio_.Sync(scene);
    scene.Clips().MakeStep();
    // Must precede the present, after which SDL no longer guarantees the back buffer's contents.
    // The overlay and the software cursor are already painted and so appear in the picture.
    TakeScreenshots(scene);
    ReportScreenshots();
    SDL_RenderPresent(&window_.Renderer());
    // Zero stands for "not yet presented", so the time is taken once.
    if (firstPresentWallSec_ == 0.0) {
        firstPresentWallSec_ =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Ticks over frequency give seconds: 8,000,000 ticks at 1,000,000,000 a second are 0.008.
    stats_.Add(static_cast<double>(now - frameStartTicks_) / frequency, static_cast<double>(now) / frequency,
               painter_.PaintedPixels());
}

std::string SdlBackend::ScreenshotPath(const std::string& request) {
    std::string problem;
    if (!IsPlainScreenshotName(request)) {
        problem = "it is not a plain file name ending in .png (letters, digits, '-', '_', '.'; no folder)";
    } else if (screenshotFolder_.empty()) {
        problem =
            "there is no folder for screenshots (neither XDG_PICTURES_DIR nor HOME is an absolute path)";
    } else {
        return screenshotFolder_ + "/" + request;
    }
    // Counted here because a refused request never becomes a job, so Report does not see it.
    ++screenshotFailures_;
    log_.Error("Screenshot: refused the name '" + Printable(request) + "': " + problem + ".");
    return {};
}

std::vector<std::uint8_t> SdlBackend::ReadPixels(WindowSize size, std::string& problem) {
    if (size.width <= 0 || size.height <= 0) {
        problem = "the window has no pixels (minimised?)";
        return {};
    }
    // Widened before multiplying, so the product is not computed in int. 1280x720 takes 2,764,800
    // bytes, with no padding between rows.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width) *
                                  static_cast<std::size_t>(size.height) * 3);
    if (SDL_RenderReadPixels(&window_.Renderer(), nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(),
                             size.width * 3) != 0) {
        problem = std::string("reading the pixels failed: ") + SDL_GetError();
        return {};
    }
    return rgb;
}

void SdlBackend::TakeScreenshots(Scene& scene) {
    Application& app = scene.GetApp();
    std::vector<ScreenshotJob> jobs;
    for (const std::string& request : app.screenshotRequests) {
        std::string path = ScreenshotPath(request);
        if (!path.empty()) {
            jobs.emplace_back();
            jobs.back().path = std::move(path);
            jobs.back().createFolder = true;
        }
    }
    for (const std::string& path : app.screenshotPaths) {
        jobs.emplace_back();
        // Fixed to the current folder now, so that the log can name the full path.
        jobs.back().path = Absolute(path);
    }
    // Cleared even when some were refused or will fail, so each request is tried once and not
    // again every frame.
    app.screenshotRequests.clear();
    app.screenshotPaths.clear();
    if (jobs.empty()) {
        return;
    }
    const WindowSize size = window_.PixelSize();
    std::string problem;
    std::vector<std::uint8_t> rgb = ReadPixels(size, problem);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        ScreenshotJob& job = jobs[i];
        // A successful read holds at least one pixel, so empty means failure, and every job is
        // reported with the same cause.
        if (rgb.empty()) {
            Report({job.path, problem});
            continue;
        }
        job.width = size.width;
        job.height = size.height;
        // One read serves all jobs. Each but the last gets a copy and the last takes the buffer
        // itself: three jobs make two copies and one move. Moving earlier would leave later jobs
        // with empty pixels.
        job.rgb = i + 1 < jobs.size() ? rgb : std::move(rgb);
        screenshots_.Write(std::move(job));
    }
}

void SdlBackend::Report(const ScreenshotOutcome& outcome) {
    if (outcome.problem.empty()) {
        log_.Info("Screenshot written: " + outcome.path);
        return;
    }
    ++screenshotFailures_;
    log_.Error("Screenshot: cannot write '" + outcome.path + "': " + outcome.problem +
               "; the game goes on without it.");
}

// Logging and counting happen on the calling thread, not on the worker.
void SdlBackend::ReportScreenshots() {
    for (const ScreenshotOutcome& outcome : screenshots_.TakeOutcomes()) {
        Report(outcome);
    }
}

void SdlBackend::FinishScreenshots() {
    // Waiting first ensures that the outcomes of the last pictures are there to be reported.
    screenshots_.Finish();
    ReportScreenshots();
}

} // namespace dw
