/*
 * Stores small rasters in a cache folder on disk and checks when they may come back. A raster is
 * asked for by name, a number that stands for the art's text, and its size; a mismatch in one of
 * them, or a file changed on disk, must give null. Further tests cover refused names, the choice
 * of the user's cache folder, and a whole backend that starts twice on the same cache. Surfaces
 * from Picture and Load belong to the test, which frees them.
 */
#include "backend/sdl/raster_cache.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "sdl_test_window.h"

#include <SDL.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace dw {
namespace {

namespace fs = std::filesystem;

class RasterCacheTest : public testing::Test {
  protected:
    /// A 5x3 RGBA picture whose every byte differs.
    static SDL_Surface* Picture() {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
        auto* bytes = static_cast<Uint8*>(surface->pixels);
        for (int y = 0; y < 3; ++y) {
            for (int i = 0; i < 20; ++i) {
                // A row is 5 pixels of 4 bytes, so the values run from 1 to 60: none repeats and
                // none is zero, and a shifted or blank row cannot pass as equal.
                bytes[y * surface->pitch + i] = static_cast<Uint8>(y * 20 + i + 1);
            }
        }
        return surface;
    }

    // Compares row by row, since the two surfaces may have different pitches and the padding after
    // a row holds no pixels. Both must have 4 bytes per pixel.
    static bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
        if (a.w != b.w || a.h != b.h) {
            return false;
        }
        for (int y = 0; y < a.h; ++y) {
            if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                            static_cast<const Uint8*>(b.pixels) + y * b.pitch,
                            static_cast<std::size_t>(a.w) * 4) != 0) {
                return false;
            }
        }
        return true;
    }

    // Must be declared before folder, whose initialiser reads its path.
    TempFolder temp_{"dw-raster-test"};
    // Not made yet: the cache makes its own folder.
    fs::path folder = fs::path(temp_.Path()) / "cache";
    Log log;
};

TEST_F(RasterCacheTest, AStoredRasterComesBackPixelForPixelForTheSameArtOnly) {
    RasterCache cache(folder.string(), log);
    SDL_Surface* picture = Picture();
    cache.Store("coin", 42, *picture);
    SDL_Surface* loaded = cache.Load("coin", 42, 5, 3);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*picture, *loaded));
    SDL_FreeSurface(loaded);
    EXPECT_EQ(cache.Load("coin", 43, 5, 3), nullptr) << "the SVG text changed";
    EXPECT_EQ(cache.Load("coin", 42, 6, 3), nullptr) << "another size";
    EXPECT_EQ(cache.Load("mine", 42, 5, 3), nullptr);
    SDL_FreeSurface(picture);

    int width = 0;
    int height = 0;
    // The art's own size is kept apart from its rasters, under the same name and number but with
    // no raster size in the key.
    cache.StoreSize("coin", 42, 64, 32);
    EXPECT_TRUE(cache.LoadSize("coin", 42, width, height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_FALSE(cache.LoadSize("coin", 7, width, height));
}

TEST_F(RasterCacheTest, AFileThatDoesNotMatchExactlyIsNotUsed) {
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    // Each entry edits the bytes of a good file. The flips use XOR, so the byte is sure to change,
    // and they keep the length, so a check of the length alone would not notice them.
    const Damage kDamages[] = {
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() - 1); }},
        {"a byte too many", [](std::string& bytes) { bytes += 'x'; }},
        {"a pixel changed", [](std::string& bytes) { bytes[bytes.size() - 7] ^= 0x10; }},
        {"another version", [](std::string& bytes) { bytes[8] ^= 0x01; }},
        {"another magic", [](std::string& bytes) { bytes[0] = 'X'; }},
        {"a header only", [](std::string& bytes) { bytes.resize(40); }},
        {"empty", [](std::string& bytes) { bytes.clear(); }},
    };
    RasterCache cache(folder.string(), log);
    SDL_Surface* picture = Picture();
    // The file name is made from the raster's name and size; the number 42 is not part of it.
    const fs::path file = folder / "coin-5x3.raster";
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        // Stored again each round, so that each damage is applied to a good file and not on top of
        // the one before.
        cache.Store("coin", 42, *picture);
        std::string bytes;
        {
            // The block closes the reader before the same file is cut and written again.
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        damage.apply(bytes);
        // The unnamed stream closes at the end of this statement, so the damaged bytes are in the
        // file before Load opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(cache.Load("coin", 42, 5, 3), nullptr);
    }
    SDL_FreeSurface(picture);
}

TEST_F(RasterCacheTest, NamesThatAreNotPlainAreNeitherReadNorWritten) {
    RasterCache cache(folder.string(), log);
    SDL_Surface* picture = Picture();
    cache.Store("../escape", 42, *picture);
    cache.Store("", 42, *picture);
    SDL_FreeSurface(picture);
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape-5x3.raster"));
    // Looking into a folder that does not exist would throw, so this also needs the cache to have
    // made its folder.
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(cache.Load("../escape", 42, 5, 3), nullptr);
}

TEST(RasterCacheFolderTest, IsTheUsersCacheFolderWhenItIsAnAbsolutePath) {
    {
        ScopedEnv cache("XDG_CACHE_HOME", "/somewhere/cache");
        EXPECT_EQ(RasterCache::UserFolder(), "/somewhere/cache/deepwake/art");
    }
    ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(RasterCache::UserFolder(), "/home/player/.cache/deepwake/art");
    // Declared after home and so destroyed first: it puts /home/player back, and then home
    // restores the value from before the test.
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(RasterCache::UserFolder(), "");
}

using RasterCacheWindowTest = SdlTestWindow;

TEST_F(RasterCacheWindowTest, ADamagedCacheFallsBackToTheArtAndIsWrittenAnew) {
    WriteArt(
        "square",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#f00"/></svg>)");
    const fs::path cacheFolder = folder / "cache";
    SdlBackendOptions options;
    options.artCacheFolder = cacheFolder.string();
    // Starts the backend anew on the same cache folder and returns the colour of one pixel inside
    // the square, or 0 when there is no frame. The white tint leaves the art's red as it is.
    const auto drawSquare = [&] {
        StartBackend(options);
        Quad("Square", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f}, {1, 1, 1, 1}).texture = "square";
        return Frame() != nullptr ? Pixel(160, 90) : 0u;
    };
    EXPECT_EQ(drawSquare(), 0xFF0000u);
    fs::path raster;
    for (const auto& entry : fs::directory_iterator(cacheFolder)) {
        if (entry.path().extension() == ".raster") {
            raster = entry.path();
        }
    }
    ASSERT_FALSE(raster.empty()) << "the first start keeps its raster";
    const auto size = fs::file_size(raster);
    // Half the file is a length the cache would not write itself, so finding the full size again
    // afterwards proves a fresh write.
    fs::resize_file(raster, size / 2);
    EXPECT_EQ(drawSquare(), 0xFF0000u) << "a damaged raster is rasterised again";
    EXPECT_EQ(fs::file_size(raster), size) << "and the file is written anew";
}

} // namespace
} // namespace dw
