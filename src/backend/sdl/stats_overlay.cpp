/*
 * Draws a few lines of frame figures on a dark, see-through box in the top-left corner. Draw
 * renews the text at a fixed interval, has TextPainter turn it into a picture and copies that over
 * the box. The label is a member because TextPainter keeps its pictures by label address.
 */
#include "backend/sdl/stats_overlay.h"

#include "backend/sdl/text_painter.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dw {

namespace {
constexpr int kLinePixelsAt720 = 18;
constexpr int kMarginPixels = 6;
} // namespace

StatsOverlay::StatsOverlay(SDL_Renderer& renderer, TextPainter& text) : renderer_(renderer), text_(text) {
    label_.align = TextAlign::Left;
    label_.text.reserve(buffer_.size());
}

void StatsOverlay::Format(const FrameSummary& figures, std::array<char, 192>& text) {
    // An overlong text is cut to fit and still ends in a zero. 921600 painted pixels read as 0.92
    // Mpx.
    std::snprintf(text.data(), text.size(), "%.0f fps\nframe %.2f ms median, %.2f ms worst\n%.2f Mpx painted",
                  figures.framesPerSec, figures.medianMs, figures.worstMs, figures.paintedPixels / 1e6);
}

void StatsOverlay::Draw(const FrameSummary& lastSecond, const Screen& screen) {
    if (!shown_) {
        // Forgetting the time makes the first frame after the overlay returns renew its text at
        // once, instead of showing figures from before it was hidden.
        renewedAtSec_ = -1.0;
        return;
    }
    const double nowSec =
        static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (renewedAtSec_ < 0.0 || nowSec - renewedAtSec_ >= kRenewSec) {
        renewedAtSec_ = nowSec;
        Format(lastSecond, buffer_);
        label_.text.assign(buffer_.data()); // within the reserved capacity: no allocation
    }
    // Line height follows the screen: 18 pixels at 720, 27 at 1080, and never below 10.
    const int linePixels =
        std::max(10, static_cast<int>(std::lround(kLinePixelsAt720 * screen.height / 720.0)));
    const TextImage* image = text_.Render(label_, linePixels);
    if (image == nullptr) {
        return;
    }
    const SDL_Rect box{0, 0, image->width + 2 * kMarginPixels, image->height + 2 * kMarginPixels};
    // Without blending the box would ignore its alpha of 160 and hide the game behind it.
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, 160);
    SDL_RenderFillRect(&renderer_, &box);
    const SDL_Rect where{kMarginPixels, kMarginPixels, image->width, image->height};
    // Colour and alpha modulation stay with a texture between draws, so both are set back to
    // neutral here.
    SDL_SetTextureColorMod(image->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image->texture, 255);
    SDL_RenderCopy(&renderer_, image->texture, nullptr, &where);
}

} // namespace dw
