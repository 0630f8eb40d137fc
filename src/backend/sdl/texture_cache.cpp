#include "backend/sdl/texture_cache.h"

#include "platform/log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace dw {

namespace {

constexpr int kMinStep = -40;
constexpr int kMaxStep = 40;

SDL_Surface* LoadSvg(const std::string& svg, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

} // namespace

TextureCache::TextureCache(SDL_Renderer& renderer, std::string artFolder, Log& log, std::string cacheFolder)
    : renderer_(renderer), artFolder_(std::move(artFolder)), log_(log), disk_(std::move(cacheFolder), log) {}

TextureCache::~TextureCache() {
    for (const Raster& raster : rasters_) {
        SDL_DestroyTexture(raster.texture);
    }
}

const TextureCache::Art* TextureCache::FindArt(std::string_view name, std::size_t& index) {
    for (index = 0; index < arts_.size(); ++index) {
        if (arts_[index].name == name) {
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
                disk_.StoreSize(art.name, art.hash, art.width, art.height);
            }
        }
        if (!art.loaded) {
            problem = "it is not a drawable SVG image";
            art.svg.clear();
        }
    }
    if (!art.loaded) {
        log_.Warning("Art: cannot load '" + path + "': " + problem + "; drawing its flat shape instead.");
    }
    arts_.push_back(std::move(art));
    index = arts_.size() - 1;
    return arts_.back().loaded ? &arts_.back() : nullptr;
}

SDL_Texture* TextureCache::Rasterise(const Art& art, int step) {
    const double scale = std::exp2(static_cast<double>(step) / 4.0);
    const int width = std::clamp(static_cast<int>(std::lround(art.width * scale)), 1, kMaxRasterPixels);
    const int height = std::clamp(static_cast<int>(std::lround(art.height * scale)), 1, kMaxRasterPixels);
    SDL_Surface* surface = disk_.Load(art.name, art.hash, width, height);
    if (surface == nullptr) {
        surface = LoadSvg(art.svg, width, height);
        if (surface == nullptr) {
            return nullptr;
        }
        disk_.Store(art.name, art.hash, *surface);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(&renderer_, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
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
        return nullptr;
    }
    const double need = std::max(std::fabs(pixelWidth) / art->width, std::fabs(pixelHeight) / art->height);
    const int step = need > 0.0 && std::isfinite(need)
                         ? std::clamp(static_cast<int>(std::ceil(4.0 * std::log2(need))), kMinStep, kMaxStep)
                         : kMinStep;
    ++useCount_;
    for (Raster& raster : rasters_) {
        if (raster.art == artIndex && raster.step == step) {
            raster.lastUse = useCount_;
            return raster.texture;
        }
    }
    SDL_Texture* texture = Rasterise(*art, step);
    if (texture == nullptr) {
        return nullptr;
    }
    if (rasters_.size() >= kMaxRasters) {
        auto oldest =
            std::min_element(rasters_.begin(), rasters_.end(),
                             [](const Raster& a, const Raster& b) { return a.lastUse < b.lastUse; });
        SDL_DestroyTexture(oldest->texture);
        rasters_.erase(oldest);
    }
    rasters_.push_back(Raster{artIndex, step, texture, useCount_});
    return texture;
}

} // namespace dw
