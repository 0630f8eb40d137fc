#pragma once

#include "backend/sdl/raster_cache.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace dw {

class Log;

/// The game's art: `<artFolder>/<name>.svg`, rasterised by SDL2_image at the
/// size it is drawn at, so it stays sharp at any window size. Sizes are
/// rounded up to steps of a quarter octave and the rasters are kept (least
/// recently used dropped first beyond a fixed count), so steady play
/// rasterises nothing. With a cache folder, rasters made at one start are
/// taken from it at the next (see RasterCache).
class TextureCache {
  public:
    static constexpr std::size_t kMaxRasters = 192;
    static constexpr int kMaxRasterPixels = 4096; // per side

    /// `cacheFolder` empty keeps no rasters on disk.
    TextureCache(SDL_Renderer& renderer, std::string artFolder, Log& log, std::string cacheFolder = {});
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    /// The art `name` rasterised for a quad of `pixelWidth` x `pixelHeight` pixels.
    /// nullptr when the file is missing or cannot be read; that logs one warning per name.
    SDL_Texture* Get(std::string_view name, float pixelWidth, float pixelHeight);

    /// The art `name` rasterised to fit a square of `pixels`, as a surface the caller frees
    /// (for the mouse cursor); nullptr when it cannot be loaded.
    SDL_Surface* RasteriseSurface(std::string_view name, int pixels);

    std::size_t RasterCount() const { return rasters_.size(); }

  private:
    struct Art {
        std::string name;
        std::string svg;        // the file's text, kept to rasterise again at other sizes
        std::uint64_t hash = 0; // of the text, for the disk cache
        int width = 0;          // natural size in pixels
        int height = 0;
        bool loaded = false;
    };
    struct Raster {
        std::size_t art;
        int step; // raster scale = 2^(step/4) of the natural size
        SDL_Texture* texture;
        std::uint64_t lastUse;
    };
    const Art* FindArt(std::string_view name, std::size_t& index);
    SDL_Texture* Rasterise(const Art& art, int step);

    SDL_Renderer& renderer_;
    std::string artFolder_;
    Log& log_;
    RasterCache disk_;
    std::vector<Art> arts_;
    std::vector<Raster> rasters_;
    std::uint64_t useCount_ = 0;
};

} // namespace dw
