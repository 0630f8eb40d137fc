/*
 * Paints a small checkerboard whose colour is worked out from a name. ColourOf hashes the name to
 * a hue, and Make derives a dark tone and a frame tone from that colour and fills a new SDL
 * surface pixel by pixel. Nothing is stored, so the same name gives the same picture each time.
 */
#include "backend/sdl/stand_in_art.h"

#include <SDL.h>
#include <cmath>

namespace dw {

namespace {

// Fractions are dropped: 255 * 0.45 gives 114. The factor must stay within 0 to 1, or a channel
// would spill into its neighbour.
std::uint32_t Scaled(std::uint32_t rgb, float factor) {
    const auto channel = [&](int shift) {
        return static_cast<std::uint32_t>(static_cast<float>((rgb >> shift) & 0xFF) * factor) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

} // namespace

std::uint32_t StandInArt::ColourOf(std::string_view name) {
    // FNV-1a of the name picks the hue; saturation and value stay high so the colour shows on the sea.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
        // colour would differ between platforms.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // The hue runs from 0 to just under 6, one unit for each sixth of the colour wheel. A
    // remainder of 90 gives 1.5, so x is 0.5, red 0.5 and green 1, which ends as 0x94FF28.
    const float hue = static_cast<float>(hash % 360u) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    float r = 0.0f, g = 0.0f, b = 0.0f;
    switch (static_cast<int>(hue)) {
    case 0:
        r = 1.0f, g = x;
        break;
    case 1:
        r = x, g = 1.0f;
        break;
    case 2:
        g = 1.0f, b = x;
        break;
    case 3:
        g = x, b = 1.0f;
        break;
    case 4:
        r = x, b = 1.0f;
        break;
    default:
        r = 1.0f, b = x;
        break;
    }
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(40.0f + v * 215.0f)); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

SDL_Surface* StandInArt::Make(std::string_view name) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPixels, kPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return nullptr;
    }
    const std::uint32_t light = ColourOf(name);
    const std::uint32_t dark = Scaled(light, 0.45f);
    const std::uint32_t frame = Scaled(light, 0.15f);
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    // SDL gives the pitch in bytes and a row may be padded, so rows are stepped by this and not by
    // kPixels.
    const int pitch = surface->pitch / 4;
    for (int y = 0; y < kPixels; ++y) {
        for (int x = 0; x < kPixels; ++x) {
            const bool edge = x == 0 || y == 0 || x == kPixels - 1 || y == kPixels - 1;
            const bool lightCell = ((x / kCellPixels) + (y / kCellPixels)) % 2 == 0;
            // The tones carry no alpha of their own; without these bits the picture would be fully
            // transparent.
            pixels[y * pitch + x] = 0xFF000000u | (edge ? frame : lightCell ? light : dark);
        }
    }
    return surface;
}

} // namespace dw
