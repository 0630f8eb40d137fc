#pragma once

#include "backend/sdl/frame_stats.h"
#include "platform/render.h"

#include <array>

struct SDL_Renderer;

namespace dw {

class TextPainter;

/// The frame statistics drawn over the top-left corner of the game when F3
/// turns them on: frames per second, the median and worst frame time of the
/// last second, and the painted pixels. The text is made again only when its
/// figures are renewed, a few times a second; the frames between draw the same
/// picture and allocate nothing.
class StatsOverlay {
  public:
    static constexpr double kRenewSec = 0.25;

    StatsOverlay(SDL_Renderer& renderer, TextPainter& text);

    void Toggle() { shown_ = !shown_; }
    bool IsShown() const { return shown_; }
    /// Draws the overlay for `lastSecond` when it is shown.
    void Draw(const FrameSummary& lastSecond, const Screen& screen);
    /// The overlay's text for these figures.
    static void Format(const FrameSummary& figures, std::array<char, 192>& text);

  private:
    SDL_Renderer& renderer_;
    TextPainter& text_;
    TextLabel label_;
    std::array<char, 192> buffer_{};
    bool shown_ = false;
    double renewedAtSec_ = -1.0;
};

} // namespace dw
