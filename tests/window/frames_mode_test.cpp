// The game binary's fixed-frame mode (--frames K --screenshot FILE), which
// needs no display: the file is written before the process ends, a file that
// cannot be written makes the exit code say so, and a machine without a
// sound device still runs the game, muted, after one warning, as a game without its art does with
// stand-ins for it; one damaged picture is named alone, and the saved progress is kept.
#include "platform/temp_folder.h"
#include "window/child_process.h"

#include <SDL.h>
#include <SDL_image.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace dw {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct FramesModeTest : testing::Test {
    TempFolder temp{"deepwake-frames"};
    fs::path folder = temp.Path();

    CommandResult RunGame(const std::string& screenshot, const char* audioDriver = "dummy",
                          const std::string& assets = {}) {
        ChildEnvironment environment;
        environment.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Set("SDL_AUDIODRIVER", audioDriver);
        if (!assets.empty()) {
            environment.Set("DEEPWAKE_ASSETS", assets);
        }
        environment.Set("XDG_CACHE_HOME",
                        (folder / "cache").string()); // the art cache stays in the test's folder
        return RunCommand({std::string(DW_BINARY_DIR) + "/deepwake", "--frames", "20", "--size", "320x180",
                           "--prefs", (folder / "prefs").string(), "--screenshot", screenshot},
                          environment, (folder / "game.log").string(), milliseconds(60000));
    }
};

TEST_F(FramesModeTest, TheScreenshotIsWrittenWhereItSaysBeforeTheGameExits) {
    const fs::path shot = folder / "frame.png";
    const CommandResult result = RunGame(shot.string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 320);
    EXPECT_EQ(picture->h, 180);
    SDL_FreeSurface(picture);
    EXPECT_NE(result.output.find("Screenshot written: " + shot.string()), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(shot.string() + ".tmp"));
}

TEST_F(FramesModeTest, AScreenshotThatCannotBeWrittenEndsTheRunWithAnError) {
    const CommandResult result = RunGame((folder / "missing" / "frame.png").string());
    ASSERT_TRUE(result.exitCode) << result.output;
    EXPECT_EQ(*result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Screenshot: cannot write"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("saved frame"), std::string::npos) << result.output;
}

TEST_F(FramesModeTest, WithoutASoundDeviceTheGameRunsMutedAfterOneWarning) {
    const fs::path shot = folder / "frame.png";
    const CommandResult result = RunGame(shot.string(), "deepwake-no-such-driver");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(shot));
    std::size_t warnings = 0;
    for (std::size_t at = result.output.find("no audio device"); at != std::string::npos;
         at = result.output.find("no audio device", at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, 1u) << result.output;
}

TEST_F(FramesModeTest, WithoutItsArtTheGameDrawsVisibleStandInsAndKeepsItsProgress) {
    const fs::path shot = folder / "frame.png";
    // An assets folder whose art is all gone.
    fs::create_directories(folder / "assets" / "art");
    const CommandResult result = RunGame(shot.string(), "dummy", (folder / "assets").string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Art: cannot load '" +
                                 (folder / "assets" / "art" / "submarine.svg").string() +
                                 "': the file is missing or unreadable; drawing a stand-in instead."),
              std::string::npos)
        << result.output;
    // The menu's pictures (the hangar, the submarine, the prompt) drawn as white boxes would cover a good
    // part of the screen; their stand-ins are coloured, and only the white letters stay white.
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr) << SDL_GetError();
    std::size_t white = 0;
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(picture->pixels) + y * picture->pitch;
        for (int x = 0; x < picture->w; ++x) {
            white += row[3 * x] == 255 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255 ? 1 : 0;
        }
    }
    const double whiteShare = static_cast<double>(white) / (picture->w * picture->h);
    SDL_FreeSurface(picture);
    EXPECT_LT(whiteShare, 0.02) << white << " white pixels";
    EXPECT_TRUE(fs::exists(folder / "prefs" / "prefs.json")) << "the progress was not saved";
}

TEST_F(FramesModeTest, OneDamagedArtFileIsNamedAloneAndTheSavedProgressIsKept) {
    const fs::path shot = folder / "frame.png";
    ASSERT_EQ(RunGame(shot.string()).exitCode, 0) << "the first launch writes the progress";
    const fs::path prefs = folder / "prefs" / "prefs.json";
    nlohmann::json stored = nlohmann::json::parse(std::ifstream(prefs));
    stored["int"]["Coin ammount"] = 4321;
    std::ofstream(prefs) << stored.dump();
    // The game's own art, with the submarine's picture written over by something that is no SVG.
    fs::copy(fs::path(DW_SOURCE_DIR) / "assets", folder / "assets", fs::copy_options::recursive);
    const fs::path damaged = folder / "assets" / "art" / "submarine.svg";
    std::ofstream(damaged) << "not a picture";

    const CommandResult result = RunGame(shot.string(), "dummy", (folder / "assets").string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string said = "Art: cannot load '" + damaged.string() +
                             "': it is not a drawable SVG image; drawing a stand-in instead.";
    const std::size_t at = result.output.find(said);
    ASSERT_NE(at, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Art: cannot load"), at) << result.output;
    EXPECT_EQ(result.output.find("Art: cannot load", at + 1), std::string::npos)
        << "only the damaged file is missed" << result.output;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(prefs))["int"]["Coin ammount"], 4321)
        << "the saved progress was lost";
}

} // namespace
} // namespace dw
