#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

struct SDL_Texture;

namespace dw {

class ScenePainter;
class SdlWindow;

/// Times whole frames of the game in its window against a bare SDL loop that
/// draws as many sprites over as many pixels with the same renderer, in one
/// run: blocks of game frames and bare frames take turns, so the machine's
/// load falls on both alike. The bare loop's sprite count and area follow the
/// game frames measured so far.
class FrameBench {
  public:
    static constexpr std::uint64_t kBlockFrames = 60;

    FrameBench(SdlWindow& window, const ScenePainter& painter);
    FrameBench(const FrameBench&) = delete;
    FrameBench& operator=(const FrameBench&) = delete;
    ~FrameBench();

    /// Runs `frames` game frames (each one call of `gameFrame`, which runs the frame and presents it)
    /// and as many bare ones, then prints the figures to `out`. Returns false when the game quit first.
    bool Run(std::uint64_t frames, const std::function<bool()>& gameFrame, std::FILE* out);

  private:
    /// Sizes the bare loop's sprites (and makes their texture) for `sprites` of them over `pixels`.
    void PrepareSprites(double pixels, std::size_t sprites);
    void BareFrame();

    SdlWindow& window_;
    const ScenePainter& painter_;
    SDL_Texture* sprite_ = nullptr; // made again when the sprites' size changes
    int spriteWidth_ = 0;
    int spriteHeight_ = 0;
    std::size_t sprites_ = 0;
    std::vector<double> gameMs_;
    std::vector<double> bareMs_;
    double sumDrawables_ = 0.0;
    double sumPixels_ = 0.0;
    double sumCalls_ = 0.0;
    double sumBlits_ = 0.0;
};

} // namespace dw
