#pragma once

#include "backend/sdl/raster_cache.h"

#include <SDL.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    /// The art `name` rasterised for a quad of `pixelWidth` x `pixelHeight` pixels. When the file is missing
    /// or cannot be read, its stand-in (see StandInArt), after one warning per name; nullptr only when
    /// not even that can be made.
    SDL_Texture* Get(std::string_view name, float pixelWidth, float pixelHeight);

    /// Starts a frame for GetExact.
    void BeginFrame() { ++frame_; }
    /// The art `name` rasterised at exactly `width` x `height` pixels, its colours multiplied by
    /// `tint`'s (its alpha is left to the caller), to be drawn without scaling or colour modulation:
    /// the software renderer scales and modulates a pixel at a time. A size and tint is rasterised once
    /// it is asked for in two frames in a row; until then (the first frame it is seen, or while an
    /// animation changes it every frame) this gives nullptr and the caller draws Get's raster instead.
    /// A raster the disk cache kept from an earlier start is taken at once.
    SDL_Texture* GetExact(std::string_view name, int width, int height, SDL_Color tint);

    /// The art `name` rasterised to fit a square of `pixels`, as a surface the caller frees
    /// (for the mouse cursor); nullptr when it cannot be loaded.
    SDL_Surface* RasteriseSurface(std::string_view name, int pixels);

    std::size_t RasterCount() const { return rasters_.size(); }
    /// Art names drawn by their stand-in so far.
    std::size_t StandInCount() const { return standIns_.size(); }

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
        int width;
        int height;
        std::uint32_t tint; // 0xRRGGBB its colours were multiplied by; kNoTint for none
        SDL_Texture* texture;
        std::uint64_t lastUse;
    };
    /// An exact size asked for, not rasterised yet, and the last frame it was asked in.
    struct Wanted {
        std::size_t art;
        int width;
        int height;
        std::uint32_t tint;
        std::uint64_t frame;
    };
    const Art* FindArt(std::string_view name, std::size_t& index);
    static constexpr std::uint32_t kNoTint = 0xFFFFFF;
    SDL_Texture* Find(std::size_t art, int width, int height, std::uint32_t tint);
    /// Rasterises `art` at `width` x `height` (or takes it from the disk cache, which keeps untinted
    /// rasters, unless `loaded` is that raster already, which it frees), multiplies its colours by
    /// `tint` and keeps it.
    SDL_Texture* Add(std::size_t artIndex, const Art& art, int width, int height, std::uint32_t tint,
                     SDL_Surface* loaded = nullptr);
    /// True when this raster of `art` was asked for in the frame before this one.
    bool WantedBefore(std::size_t art, int width, int height, std::uint32_t tint);
    SDL_Texture* StandIn(std::string_view name);

    SDL_Renderer& renderer_;
    std::string artFolder_;
    Log& log_;
    RasterCache disk_;
    std::vector<Art> arts_;
    std::vector<Raster> rasters_;
    std::vector<Wanted> wanted_;
    struct StandInTexture {
        std::string name;
        SDL_Texture* texture;
    };
    std::vector<StandInTexture> standIns_;
    std::uint64_t useCount_ = 0;
    std::uint64_t frame_ = 0;
};

} // namespace dw
