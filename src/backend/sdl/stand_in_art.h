#pragma once

#include <cstdint>
#include <string_view>

struct SDL_Surface;

namespace dw {

/// The picture drawn in place of art that cannot be loaded: a checkerboard of two tones of one colour
/// with a dark frame, so that a missing picture is plain to see and never a blank box, and two missing
/// pictures (a mine and a coin) still look different from each other.
class StandInArt {
  public:
    static constexpr int kPixels = 32;
    static constexpr int kCellPixels = 8;

    /// The stand-in's main colour for the art `name` (0xRRGGBB): a bright hue that only the name decides.
    static std::uint32_t ColourOf(std::string_view name);
    /// The stand-in as a surface the caller frees; nullptr when SDL cannot make one.
    static SDL_Surface* Make(std::string_view name);
};

} // namespace dw
