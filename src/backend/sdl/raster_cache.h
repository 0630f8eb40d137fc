#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace dw {

class Log;

/// Rasterised art kept on disk between launches, so that a start draws its
/// first frame without rasterising the SVG files again: one file per art and
/// size, `<folder>/<name>-<width>x<height>.raster`, and `<name>.size` for the
/// art's natural size. Each file holds a version, a hash of the SVG text it
/// was made from, its size and a checksum of its pixels. The files are outside
/// input: anything that does not match exactly (another version, changed art,
/// a wrong size, a damaged or truncated file) is not used, and the art is
/// rasterised instead (and the file written anew). A write that fails only
/// costs the next start the rasterising.
class RasterCache {
  public:
    static constexpr std::uint32_t kVersion = 1;

    /// A cache in `folder` (made when missing); an empty folder keeps nothing.
    RasterCache(std::string folder, Log& log);

    /// `$XDG_CACHE_HOME/deepwake/art` when that is an absolute path, else `~/.cache/deepwake/art`;
    /// empty when neither can be had (and in the browser, which keeps nothing between launches).
    static std::string UserFolder();
    /// The 64-bit FNV-1a hash of `bytes` (the SVG text a raster is made from).
    static std::uint64_t Hash(std::string_view bytes);

    /// The raster of art `name` (made from the SVG text of hash `source`) at `width` x `height`, as a
    /// 32-bit RGBA surface the caller frees; nullptr when the cache has no sound copy of it.
    SDL_Surface* Load(std::string_view name, std::uint64_t source, int width, int height) const;
    /// Keeps `surface` (any 32-bit format: it is stored as RGBA) as that raster.
    void Store(std::string_view name, std::uint64_t source, SDL_Surface& surface) const;
    /// The natural size of art `name`, when it was stored for the same source.
    bool LoadSize(std::string_view name, std::uint64_t source, int& width, int& height) const;
    void StoreSize(std::string_view name, std::uint64_t source, int width, int height) const;

    const std::string& Folder() const { return folder_; }

  private:
    std::string PathOf(std::string_view name, std::string_view suffix) const;
    /// Writes `bytes` under a temporary name and renames it over `path`, so a reader never sees half a file.
    void Write(const std::string& path, const std::string& bytes) const;

    std::string folder_;
    Log& log_;
};

} // namespace dw
