/*
 * Measures the game's frame time against a bare SDL loop that paints about as many pixels with as
 * many sprites. Run alternates blocks of game frames and bare frames; the painter's counts from
 * the game frames set the size and number of the bare sprites. The times gather in two lists,
 * which are reduced to a median and a 99th percentile and printed with their ratios.
 */
#include "backend/sdl/frame_bench.h"

#include "backend/sdl/scene_painter.h"
#include "backend/sdl/sdl_window.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace dw {

namespace {

// A steady clock never steps back, so the difference of two readings cannot be negative.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value below which `share` of the times lie (times sorted in place).
double Quantile(std::vector<double>& times, double share) {
    if (times.empty()) {
        return 0.0;
    }
    std::sort(times.begin(), times.end());
    // The rank is rounded up and then made an index: of 10 times, a share of 0.5 gives index 4,
    // the fifth smallest, and 0.99 gives index 9, the largest.
    const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(times.size()))) - 1;
    return times[std::min(index, times.size() - 1)];
}

// A soft oval sprite of `width` x `height` texels, half transparent at its rim, as the game's art is:
// drawn at its own size, as the game's rasters are.
SDL_Texture* MakeSprite(SDL_Renderer& renderer, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const float cx = 0.5f * static_cast<float>(width);
    const float cy = 0.5f * static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The distance is 0 at the centre and 1 on the oval that touches the edges. Alpha is
            // full up to 0.2, about 51 at 1, and 0 from 1.2 on, towards the corners.
            const float d = std::hypot((static_cast<float>(x) + 0.5f - cx) / cx,
                                       (static_cast<float>(y) + 0.5f - cy) / cy);
            const auto alpha = static_cast<Uint8>(255.0f * std::clamp(1.2f - d, 0.0f, 1.0f));
            // The pitch is in bytes and may include padding, so the row step is pitch / 4 pixels
            // rather than the width.
            pixels[y * (surface->pitch / 4) + x] = SDL_MapRGBA(surface->format, 200, 220, 255, alpha);
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(&renderer, surface);
    // The texture has its own copy of the pixels, so the surface is freed whether or not the
    // texture was made.
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

} // namespace

FrameBench::FrameBench(SdlWindow& window, const ScenePainter& painter) : window_(window), painter_(painter) {}

// The texture belongs to the window's renderer, so the bench must be destroyed before the window
// is.
FrameBench::~FrameBench() {
    if (sprite_ != nullptr) {
        SDL_DestroyTexture(sprite_);
    }
}

void FrameBench::PrepareSprites(double pixels, std::size_t sprites) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&window_.Renderer(), &width, &height);
    // Each sprite covers an equal share of the pixels, as an upright rectangle kept on the screen.
    const double share = sprites > 0 ? pixels / static_cast<double>(sprites) : 0.0;
    // A square is used where it fits: 2,000,000 pixels over 8 sprites give 250,000 each, or
    // 500x500. When the height is capped, the width makes up the area: one sprite of 2,000,000
    // pixels on 1920x1080 becomes 1080 high and 1852 wide.
    const double h = std::min<double>(height, std::sqrt(share));
    const double w = h > 0.0 ? std::min<double>(width, share / h) : 0.0;
    const int spriteWidth = std::max(1, static_cast<int>(std::lround(w)));
    const int spriteHeight = std::max(1, static_cast<int>(std::lround(h)));
    sprites_ = sprites;
    // The texture is made again only when its rounded size changes; the sprite count above is
    // updated in either case.
    if (sprite_ != nullptr && spriteWidth == spriteWidth_ && spriteHeight == spriteHeight_) {
        return;
    }
    if (sprite_ != nullptr) {
        SDL_DestroyTexture(sprite_);
    }
    sprite_ = MakeSprite(window_.Renderer(), spriteWidth, spriteHeight);
    spriteWidth_ = spriteWidth;
    spriteHeight_ = spriteHeight;
}

void FrameBench::BareFrame() {
    SDL_Event event;
    // Emptying the event queue is part of the timed bare frame; events taken here do not reach the
    // game.
    while (SDL_PollEvent(&event) != 0) {
    }
    SDL_Renderer& renderer = window_.Renderer();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&renderer, &width, &height);
    SDL_SetRenderDrawColor(&renderer, 13, 38, 77, 255);
    SDL_RenderClear(&renderer);
    const auto w = static_cast<float>(spriteWidth_);
    const auto h = static_cast<float>(spriteHeight_);
    for (std::size_t i = 0; i < sprites_; ++i) {
        // Spreads the sprites in a fixed pattern that keeps them on the screen. With a width of
        // 1920 and sprites 500 wide the range is 1421, so sprite 15 lands at 1455 - 1421 = 34. The
        // lower bound of 1 keeps the divisor of fmod above zero.
        const float x =
            std::fmod(static_cast<float>(i) * 97.0f, std::max(1.0f, static_cast<float>(width) - w + 1.0f));
        const float y =
            std::fmod(static_cast<float>(i) * 61.0f, std::max(1.0f, static_cast<float>(height) - h + 1.0f));
        const SDL_FRect where{x, y, w, h};
        SDL_RenderCopyF(&renderer, sprite_, nullptr, &where);
    }
    SDL_RenderPresent(&renderer);
}

// Returns false as soon as gameFrame does; that frame is not recorded and no report is printed.
bool FrameBench::Run(std::uint64_t frames, const std::function<bool()>& gameFrame, std::FILE* out) {
    gameMs_.reserve(frames);
    bareMs_.reserve(frames);
    for (std::uint64_t done = 0; done < frames;) {
        // Short alternating blocks let a change in the machine's speed touch both loops alike. The
        // last block is cut to what remains, so both lists end with `frames` entries.
        const std::uint64_t block = std::min(kBlockFrames, frames - done);
        for (std::uint64_t i = 0; i < block; ++i) {
            const double start = NowMs();
            if (!gameFrame()) {
                return false;
            }
            gameMs_.push_back(NowMs() - start);
            // The painter's counts are read after the time is taken, so reading them does not add
            // to the measured frame.
            sumDrawables_ += static_cast<double>(painter_.PaintedCount());
            sumPixels_ += painter_.PaintedPixels();
            sumCalls_ += static_cast<double>(painter_.GeometryCalls());
            sumBlits_ += static_cast<double>(painter_.Blits());
        }
        done += block;
        const double measured = static_cast<double>(gameMs_.size());
        // The averages cover all game frames so far, not just this block: 3000 drawables over 100
        // frames give 30 sprites.
        const auto sprites = static_cast<std::size_t>(std::lround(sumDrawables_ / measured));
        // Done before the timed loop, so making a texture does not count as part of a bare frame.
        PrepareSprites(sumPixels_ / measured, sprites);
        for (std::uint64_t i = 0; i < block; ++i) {
            const double start = NowMs();
            BareFrame();
            bareMs_.push_back(NowMs() - start);
        }
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&window_.Renderer(), &width, &height);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(&window_.Renderer(), &info);
    const double measured = static_cast<double>(gameMs_.size());
    const double pixels = sumPixels_ / measured;
    // Quantile sorts the list itself, so from here on the times are no longer in frame order.
    const double gameMedian = Quantile(gameMs_, 0.5);
    const double gameP99 = Quantile(gameMs_, 0.99);
    const double bareMedian = Quantile(bareMs_, 0.5);
    const double bareP99 = Quantile(bareMs_, 0.99);
    std::fprintf(out, "bench-frames: %llu frames of each at %dx%d, %s renderer\n",
                 static_cast<unsigned long long>(frames), width, height,
                 info.name != nullptr ? info.name : "?");
    // Screens are the painted pixels over the output size: 4,147,200 pixels at 1920x1080 print as
    // 4.15 Mpx and 2.00 screens. More than 1 means that pixels were painted over.
    std::fprintf(out,
                 "  game:      median %.2f ms, p99 %.2f ms; %.1f drawables, %.2f Mpx painted (%.2f screens), "
                 "%.1f geometry calls and %.1f copies a frame\n",
                 gameMedian, gameP99, sumDrawables_ / measured, pixels / 1e6,
                 pixels / (static_cast<double>(width) * static_cast<double>(height)), sumCalls_ / measured,
                 sumBlits_ / measured);
    std::fprintf(out, "  bare loop: median %.2f ms, p99 %.2f ms; as many sprites over as many pixels\n",
                 bareMedian, bareP99);
    // Each ratio divides two finished figures, not frame by frame: medians of 8 ms and 4 ms print
    // as 2.00x.
    std::fprintf(out, "  game / bare loop: %.2fx median, %.2fx p99\n", gameMedian / bareMedian,
                 gameP99 / bareP99);
    return true;
}

} // namespace dw
