#include "backend/sdl/texture_cache.h"

#include "backend/sdl/stand_in_art.h"
#include "platform/log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace dw {

namespace {

// Limits in quarter octaves: 40 steps are 10 doublings, so scales run from 1/1024 to 1024.
constexpr int kMinStep = -40;
constexpr int kMaxStep = 40;

SDL_Surface* LoadSvg(const std::string& svg, int width, int height) {
    // The stream only borrows the text of `svg`, so it is closed before returning. A width and
    // height of 0 ask for the natural size, which FindArt uses.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

// `surface` (freed here) as a surface of exactly `width` x `height`: SDL_image keeps the art's
// proportions, so a raster for a quad of other proportions is stretched to it once, here, rather than
// each time it is drawn. nullptr when `surface` is.
SDL_Surface* ExactSize(SDL_Surface* surface, int width, int height) {
    if (surface == nullptr || (surface->w == width && surface->h == height)) {
        return surface;
    }
    // The stretch needs both surfaces in the same pixel format, so the copy takes over the
    // source's.
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
    if (exact != nullptr && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) != 0) {
        SDL_FreeSurface(exact);
        exact = nullptr;
    }
    SDL_FreeSurface(surface);
    return exact;
}

// Multiplies the colours of `surface` by `tint` (0xRRGGBB) as SDL's colour modulation does when it
// draws (each channel times the tint's, over 255), so that drawing the result unmodulated gives the
// same pixels.
void Multiply(SDL_Surface& surface, std::uint32_t tint) {
    // The narrowing casts keep the low byte: 0xFF8000 becomes 255, 128, 0. A channel of 200 times
    // 128 over 255 is then 100, rounded down. Alpha is left alone.
    const Uint8 by[3] = {static_cast<Uint8>(tint >> 16), static_cast<Uint8>(tint >> 8),
                         static_cast<Uint8>(tint)};
    // In this format the bytes lie as R, G, B, A on any machine, so they can be changed in place;
    // others take the slower way through SDL_GetRGBA and SDL_MapRGBA. Both ways assume four bytes
    // a pixel.
    const bool bytes = surface.format->format == SDL_PIXELFORMAT_RGBA32; // the rasters' own format
    SDL_LockSurface(&surface);
    for (int y = 0; y < surface.h; ++y) {
        Uint8* row = static_cast<Uint8*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            Uint8 generic[4];
            Uint32* pixel = reinterpret_cast<Uint32*>(row) + x;
            Uint8* rgba = bytes ? row + 4 * x : generic;
            if (!bytes) {
                SDL_GetRGBA(*pixel, surface.format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
            }
            for (int c = 0; c < 3; ++c) {
                rgba[c] = static_cast<Uint8>(rgba[c] * by[c] / 255);
            }
            if (!bytes) {
                *pixel = SDL_MapRGBA(surface.format, rgba[0], rgba[1], rgba[2], rgba[3]);
            }
        }
    }
    SDL_UnlockSurface(&surface);
}

} // namespace

TextureCache::TextureCache(SDL_Renderer& renderer, std::string artFolder, Log& log, std::string cacheFolder)
    : renderer_(renderer), artFolder_(std::move(artFolder)), log_(log), disk_(std::move(cacheFolder), log) {}

// The textures belong to the renderer, so it must still exist when the cache is destroyed.
TextureCache::~TextureCache() {
    for (const Raster& raster : rasters_) {
        SDL_DestroyTexture(raster.texture);
    }
    for (const StandInTexture& standIn : standIns_) {
        SDL_DestroyTexture(standIn.texture);
    }
}

// Sets `index` whether or not the art loaded. Entries are only appended, so an index stays right
// and serves as the key in rasters_ and wanted_. The pointer is for immediate use, as a later call
// may append and move the entries.
const TextureCache::Art* TextureCache::FindArt(std::string_view name, std::size_t& index) {
    for (index = 0; index < arts_.size(); ++index) {
        if (arts_[index].name == name) {
            // A failed load is remembered too, so the file is not read again and its warning is
            // logged once.
            return arts_[index].loaded ? &arts_[index] : nullptr;
        }
    }
    Art art;
    art.name = std::string(name);
    const std::string path = artFolder_ + "/" + art.name + ".svg";
    std::string problem;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = "the file is missing or unreadable";
    } else {
        art.svg.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // The hash goes with the name into every disk lookup and store, which ties what is kept
        // there to the contents of the file.
        art.hash = RasterCache::Hash(art.svg);
        // The natural size, and a check that the file is an SVG that can be drawn (the cache
        // knows both from an earlier start). Text without an <svg> element is refused
        // first: SDL_image leaks on it.
        if (disk_.LoadSize(art.name, art.hash, art.width, art.height)) {
            art.loaded = true;
        } else if (SDL_Surface* natural =
                       art.svg.find("<svg") != std::string::npos ? LoadSvg(art.svg, 0, 0) : nullptr) {
            art.width = natural->w;
            art.height = natural->h;
            SDL_FreeSurface(natural);
            art.loaded = art.width > 0 && art.height > 0;
            if (art.loaded) {
                // Stored only after the SVG was drawn with a usable size, since a later hit in
                // LoadSize skips that check.
                disk_.StoreSize(art.name, art.hash, art.width, art.height);
            }
        }
        if (!art.loaded) {
            problem = "it is not a drawable SVG image";
            art.svg.clear();
        }
    }
    if (!art.loaded) {
        log_.Warning("Art: cannot load '" + path + "': " + problem + "; drawing a stand-in instead.");
    }
    arts_.push_back(std::move(art));
    index = arts_.size() - 1;
    return arts_.back().loaded ? &arts_.back() : nullptr;
}

SDL_Texture* TextureCache::Find(std::size_t art, int width, int height, std::uint32_t tint) {
    // Counted on a miss as well, so that a raster Add makes right afterwards carries the newest
    // number.
    ++useCount_;
    for (Raster& raster : rasters_) {
        if (raster.art == art && raster.width == width && raster.height == height && raster.tint == tint) {
            raster.lastUse = useCount_;
            return raster.texture;
        }
    }
    return nullptr;
}

// Takes ownership of `loaded`, which may be null, and frees it once the texture is made.
SDL_Texture* TextureCache::Add(std::size_t artIndex, const Art& art, int width, int height,
                               std::uint32_t tint, SDL_Surface* loaded) {
    SDL_Surface* surface = loaded != nullptr ? loaded : disk_.Load(art.name, art.hash, width, height);
    if (surface == nullptr) {
        surface = ExactSize(LoadSvg(art.svg, width, height), width, height);
        if (surface == nullptr) {
            return nullptr;
        }
        // Stored before the tint is applied, so one raster on disk serves every tint.
        disk_.Store(art.name, art.hash, *surface);
    }
    if (tint != kNoTint) {
        Multiply(*surface, tint);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(&renderer_, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Room is made only after the new texture exists, so a failure costs no cached raster. The
    // texture destroyed here may have been handed out earlier, so callers should ask again for
    // each draw rather than keep the pointer.
    if (rasters_.size() >= kMaxRasters) {
        auto oldest =
            std::min_element(rasters_.begin(), rasters_.end(),
                             [](const Raster& a, const Raster& b) { return a.lastUse < b.lastUse; });
        SDL_DestroyTexture(oldest->texture);
        rasters_.erase(oldest);
    }
    rasters_.push_back(Raster{artIndex, width, height, tint, texture, useCount_});
    return texture;
}

SDL_Texture* TextureCache::StandIn(std::string_view name) {
    for (const StandInTexture& standIn : standIns_) {
        if (standIn.name == name) {
            return standIn.texture;
        }
    }
    SDL_Surface* surface = StandInArt::Make(name);
    SDL_Texture* texture = surface != nullptr ? SDL_CreateTextureFromSurface(&renderer_, surface) : nullptr;
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        // Sharp cells at any size.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    standIns_.push_back(StandInTexture{std::string(name), texture});
    return texture;
}

SDL_Surface* TextureCache::RasteriseSurface(std::string_view name, int pixels) {
    std::size_t artIndex = 0;
    const Art* art = FindArt(name, artIndex);
    return art != nullptr && pixels > 0 ? LoadSvg(art->svg, pixels, pixels) : nullptr;
}

SDL_Texture* TextureCache::Get(std::string_view name, float pixelWidth, float pixelHeight) {
    std::size_t artIndex = 0;
    const Art* art = FindArt(name, artIndex);
    if (art == nullptr) {
        return StandIn(name);
    }
    // The larger ratio decides, so the raster is big enough both ways; fabs accepts negative
    // sizes. Art of 64 x 32 drawn at 100 x 40 needs max(1.5625, 1.25). Four times its log2 is
    // about 2.6, rounded up to step 3, a scale of 1.68 and a raster of 108 x 54. Slightly
    // different sizes thus share one raster, at most about 19 percent larger than needed within
    // the limits.
    const double need = std::max(std::fabs(pixelWidth) / art->width, std::fabs(pixelHeight) / art->height);
    // Zero, infinity and NaN get the smallest step, because their logarithm could not be converted
    // to an int.
    const int step = need > 0.0 && std::isfinite(need)
                         ? std::clamp(static_cast<int>(std::ceil(4.0 * std::log2(need))), kMinStep, kMaxStep)
                         : kMinStep;
    // Rasters are made at a quarter-octave step of the natural size, the art's own proportions kept.
    const double scale = std::exp2(static_cast<double>(step) / 4.0);
    // The lower bound matters for small scales: 400 pixels at 1/1024 would round to 0.
    const int width = std::clamp(static_cast<int>(std::lround(art->width * scale)), 1, kMaxRasterPixels);
    const int height = std::clamp(static_cast<int>(std::lround(art->height * scale)), 1, kMaxRasterPixels);
    SDL_Texture* texture = Find(artIndex, width, height, kNoTint);
    return texture != nullptr ? texture : Add(artIndex, *art, width, height, kNoTint);
}

// Sizes out of range are refused, not clamped, because the result must match the request. nullptr
// is also the normal answer for a size met for the first time, and the alpha of `tint` is not
// used.
SDL_Texture* TextureCache::GetExact(std::string_view name, int width, int height, SDL_Color tint) {
    std::size_t artIndex = 0;
    const Art* art = FindArt(name, artIndex);
    if (art == nullptr || width < 1 || height < 1 || width > kMaxRasterPixels || height > kMaxRasterPixels) {
        return nullptr;
    }
    const std::uint32_t rgb =
        static_cast<std::uint32_t>(tint.r) << 16 | static_cast<std::uint32_t>(tint.g) << 8 | tint.b;
    SDL_Texture* texture = Find(artIndex, width, height, rgb);
    if (texture != nullptr) {
        return texture;
    }
    // A size an earlier start kept on disk is taken at once: the first frame needs no scaling either.
    SDL_Surface* kept = disk_.Load(art->name, art->hash, width, height);
    // Scaling an SVG is put off until the same size is wanted in two frames running, so a size
    // that changes every frame is not rasterised each time. A raster from disk skips the wait.
    if (kept == nullptr && !WantedBefore(artIndex, width, height, rgb)) {
        return nullptr;
    }
    return Add(artIndex, *art, width, height, rgb, kept);
}

// Relies on frame_ rising by one per frame. In frame 10 an entry from frame 9 counts as wanted
// before, and one from frame 8 is dropped.
bool TextureCache::WantedBefore(std::size_t art, int width, int height, std::uint32_t tint) {
    // Sizes not asked for since the frame before last are forgotten, so the list stays as short as
    // what one frame draws.
    wanted_.erase(std::remove_if(wanted_.begin(), wanted_.end(),
                                 [this](const Wanted& wanted) { return wanted.frame + 1 < frame_; }),
                  wanted_.end());
    for (Wanted& wanted : wanted_) {
        if (wanted.art == art && wanted.width == width && wanted.height == height && wanted.tint == tint) {
            // Read before the entry is stamped with the current frame. A second request within one
            // frame finds frame_ itself there and does not count.
            const bool before = wanted.frame + 1 == frame_;
            wanted.frame = frame_;
            return before;
        }
    }
    wanted_.push_back(Wanted{art, width, height, tint, frame_});
    return false;
}

} // namespace dw
