/*
 * Stores rasterised art and its natural sizes as files, and hands back only what passes every
 * check. Load and LoadSize compare the header, the length and the checksum with what is asked for,
 * and answer nullptr or false on a mismatch, so the caller can rasterise instead. Store and
 * StoreSize put the whole file together in memory and pass it to Write, which puts it in place by
 * renaming. PathOf is the gate they share: with no folder or an unfit name it yields an empty
 * path, which all four take to mean that nothing is kept.
 */
#include "backend/sdl/raster_cache.h"

#include "platform/log.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace dw {

namespace {

constexpr char kMagic[8] = {'D', 'W', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr int kMaxSide = 4096;

// The fixed part of a cache file; the RGBA rows follow (width * 4 bytes each, no padding).
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t width;
    std::uint32_t height;
    // Written as zero and not compared on loading; it also brings the 64-bit fields after it to a
    // multiple of eight, so the struct has no hidden padding.
    std::uint32_t reserved;
    std::uint64_t source;
    std::uint64_t checksum; // of the pixels
};
static_assert(sizeof(Header) == 40, "the header is written as it lies in memory");

// The name becomes part of a path. Without slashes or dots it can only name a file directly inside
// the folder.
bool IsCacheName(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// "-<width>x<height>.raster", built step by step (GCC 12 warns wrongly about one long concatenation).
std::string SizeSuffix(int width, int height) {
    std::string suffix = "-";
    suffix += std::to_string(width);
    suffix += 'x';
    suffix += std::to_string(height);
    suffix += ".raster";
    return suffix;
}

#ifndef __EMSCRIPTEN__
bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}
#endif

// A checksum of pixel rows, eight bytes at a step: a damaged file is told apart from a sound one
// without the cost of hashing byte by byte.
std::uint64_t Checksum(const unsigned char* bytes, std::size_t size) {
    // The size is mixed into the start value, so zero bytes still have a definite checksum; size
    // files rely on that, and `bytes` may then be null because neither loop runs.
    std::uint64_t sum = 0x9E3779B97F4A7C15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        // Copying avoids any demand on the alignment of `bytes`. The word takes the machine's byte
        // order, as do the header's fields.
        std::memcpy(&word, bytes + i, 8);
        sum = (sum ^ word) * 0x100000001B3ull;
        sum ^= sum >> 29;
    }
    // The bytes left after the last full word: a 3x1 raster has 12 bytes, one word and then four
    // single steps.
    for (; i < size; ++i) {
        sum = (sum ^ bytes[i]) * 0x100000001B3ull;
    }
    return sum;
}

Header MakeHeader(std::uint64_t source, int width, int height, const unsigned char* pixels,
                  std::size_t size) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = RasterCache::kVersion;
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.source = source;
    header.checksum = Checksum(pixels, size);
    return header;
}

// Opens `path` and reads its header when it says exactly what is asked for.
bool OpenChecked(const std::string& path, std::uint64_t source, int width, int height, std::ifstream& file,
                 Header& header) {
    // On success the stream is left just behind the header, where Load goes on to read the pixels.
    file.open(path, std::ios::binary);
    return file && file.read(reinterpret_cast<char*>(&header), sizeof header) &&
           std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.version == RasterCache::kVersion &&
           header.source == source && header.width == static_cast<std::uint32_t>(width) &&
           header.height == static_cast<std::uint32_t>(height);
}

} // namespace

RasterCache::RasterCache(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {
    if (folder_.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        log_.Warning("Art cache: cannot make the folder '" + folder_ + "' (" + error.message() +
                     "); the art is rasterised at every start.");
        // An empty folder switches the cache off: PathOf then returns nothing, so later loads miss
        // and stores do nothing, without a warning for each.
        folder_.clear();
    }
}

std::string RasterCache::UserFolder() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (IsAbsolute(cacheHome)) {
        return std::string(cacheHome) + "/deepwake/art";
    }
    const char* home = std::getenv("HOME");
    return IsAbsolute(home) ? std::string(home) + "/.cache/deepwake/art" : std::string();
#endif
}

std::uint64_t RasterCache::Hash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte above 127 would be sign-extended and
        // flip the upper bits of the hash as well.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

std::string RasterCache::PathOf(std::string_view name, std::string_view suffix) const {
    if (folder_.empty() || !IsCacheName(name)) {
        return {};
    }
    return folder_ + "/" + std::string(name) + std::string(suffix);
}

SDL_Surface* RasterCache::Load(std::string_view name, std::uint64_t source, int width, int height) const {
    // Checked before anything is opened or allocated; the largest raster allowed takes 4096 * 4096
    // * 4 bytes, 64 MiB.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return nullptr;
    }
    const std::string path = PathOf(name, SizeSuffix(width, height));
    std::ifstream file;
    Header header{};
    if (path.empty() || !OpenChecked(path, source, width, height, file, header)) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    // A surface of this format has rows of exactly width * 4 bytes, as the file has.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    // The order matters: the pitch is checked first because the read fills the surface in one go,
    // then the file must end exactly after the pixels, and only a complete read is worth a
    // checksum.
    const bool sound = surface->pitch == width * 4 &&
                       file.read(reinterpret_cast<char*>(pixels), static_cast<std::streamsize>(bytes)) &&
                       file.peek() == std::char_traits<char>::eof() &&
                       Checksum(pixels, bytes) == header.checksum;
    if (!sound) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

void RasterCache::Store(std::string_view name, std::uint64_t source, SDL_Surface& surface) const {
    const std::string path = PathOf(name, SizeSuffix(surface.w, surface.h));
    if (path.empty() || surface.w > kMaxSide || surface.h > kMaxSide) {
        return;
    }
    // The conversion makes a new surface, so the caller's stays untouched and only the copy is
    // freed here.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        return;
    }
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    std::string pixels(row * static_cast<std::size_t>(rgba->h), '\0');
    // Rows are copied one by one because a surface's pitch may exceed width * 4, while the file
    // holds no padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row,
                    static_cast<const char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    }
    const Header header = MakeHeader(source, rgba->w, rgba->h,
                                     reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size());
    SDL_FreeSurface(rgba);
    Write(path, std::string(reinterpret_cast<const char*>(&header), sizeof header) + pixels);
}

// Reads a file that is a header alone, so its checksum must be that of zero bytes. Sides from 1 to
// 65536 are accepted, wider than for rasters as no pixels are allocated here, and the limit lets
// them fit an int. `width` and `height` are left alone on failure.
bool RasterCache::LoadSize(std::string_view name, std::uint64_t source, int& width, int& height) const {
    const std::string path = PathOf(name, ".size");
    std::ifstream file(path, std::ios::binary);
    Header header{};
    if (path.empty() || !file || !file.read(reinterpret_cast<char*>(&header), sizeof header) ||
        file.peek() != std::char_traits<char>::eof() ||
        std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion ||
        header.source != source || header.checksum != Checksum(nullptr, 0) || header.width == 0 ||
        header.height == 0 || header.width > static_cast<std::uint32_t>(kMaxSide) * 16 ||
        header.height > static_cast<std::uint32_t>(kMaxSide) * 16) {
        return false;
    }
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

void RasterCache::StoreSize(std::string_view name, std::uint64_t source, int width, int height) const {
    const std::string path = PathOf(name, ".size");
    if (!path.empty()) {
        const Header header = MakeHeader(source, width, height, nullptr, 0);
        Write(path, std::string(reinterpret_cast<const char*>(&header), sizeof header));
    }
}

void RasterCache::Write(const std::string& path, const std::string& bytes) const {
    // The object's address keeps two caches living in one process from writing to the same
    // temporary file. It lies beside the target, as a rename cannot cross file systems.
    const std::string temporary = path + ".tmp" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings a failed write, such as on a full disk, to light before the
        // rename, so an incomplete file does not replace an older good one.
        if (file.flush() && std::rename(temporary.c_str(), path.c_str()) == 0) {
            return;
        }
    }
    // Reached only on failure, after the block above has closed the stream.
    std::remove(temporary.c_str());
    log_.Warning("Art cache: cannot write '" + path + "'; the next start rasterises that art again.");
}

} // namespace dw
