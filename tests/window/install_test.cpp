// The game installed under a prefix as `cmake --install` lays it out, started from another working
// folder: it finds its art beside its binary (never in the source tree), DEEPWAKE_ASSETS still
// overrides, and a binary copied away from its art says so and plays on with stand-ins.
#include "platform/temp_folder.h"
#include "window/child_process.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The limit is 60 seconds for each command, not for a whole test: the install, the version query,
// the desktop file check and every start of the game get it separately.
constexpr milliseconds kLimit{60000};

// GoogleTest builds a new fixture for each test, so the install runs again before each one and
// everything a test writes goes under its own root_.
class InstallTest : public testing::Test {
  protected:
    void SetUp() override {
        // The install copies from the build tree at DW_BINARY_DIR, so the game has to be built
        // first; the prefix keeps the copy out of the system's folders.
        const CommandResult install =
            RunCommand({FindProgram("cmake"), "--install", DW_BINARY_DIR, "--prefix", Prefix().string()},
                       ChildEnvironment(), (Top() / "install.log").string(), kLimit);
        // The exit code is empty when the command outlives its limit, and an empty one differs
        // from 0 too. A fatal failure here keeps the test body from running.
        ASSERT_EQ(install.exitCode, 0) << install.output;
        // Play starts the game in this folder, so it must exist by then. It holds no art, so a
        // path relative to the working folder cannot find any.
        fs::create_directories(Top() / "elsewhere");
    }

    fs::path Top() const { return root_.Path(); }
    fs::path Prefix() const { return Top() / "prefix"; }

    /// Runs `binary` for a few fixed frames from a folder of its own, with `assets` as DEEPWAKE_ASSETS
    /// (unset when empty).
    CommandResult Play(const fs::path& binary, const std::string& assets = "") {
        // DEEPWAKE_ASSETS is cleared before it may be set, so a value from the developer's shell
        // cannot decide where the art comes from.
        ChildEnvironment environment;
        environment.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Unset("DEEPWAKE_ASSETS");
        if (!assets.empty()) {
            environment.Set("DEEPWAKE_ASSETS", assets);
        }
        return RunCommand({binary.string(), "--frames", "3", "--size", "320x180", "--no-analytics", "--prefs",
                           (Top() / "prefs").string()},
                          environment, (Top() / "game.log").string(), kLimit, (Top() / "elsewhere").string());
    }

  private:
    TempFolder root_{"deepwake-install-test"};
};

TEST_F(InstallTest, ThePrefixHoldsWhatXdgDesktopsLookFor) {
    for (const char* file :
         {"bin/deepwake", "share/deepwake/art/submarine.svg", "share/applications/deepwake.desktop",
          "share/icons/hicolor/scalable/apps/deepwake.svg", "share/icons/hicolor/48x48/apps/deepwake.png",
          "share/icons/hicolor/256x256/apps/deepwake.png"}) {
        EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
    }
    const CommandResult version = RunCommand({(Prefix() / "bin/deepwake").string(), "--version"},
                                             ChildEnvironment(), (Top() / "version.log").string(), kLimit);
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test: any text before the program's name gives npos.
    EXPECT_EQ(version.output.rfind("deepwake ", 0), 0u) << version.output;
}

TEST_F(InstallTest, TheLaunchersDesktopFileIsValid) {
    const std::string validate = FindProgram("desktop-file-validate");
    if (validate.empty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed (apt-get install -y desktop-file-utils)";
    }
    const CommandResult checked =
        RunCommand({validate, (Prefix() / "share/applications/deepwake.desktop").string()},
                   ChildEnvironment(), (Top() / "validate.log").string(), kLimit);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // The validator can exit with 0 and still print warnings or hints, so silence is checked as
    // well.
    EXPECT_EQ(checked.output, "") << "warnings or hints";
}

TEST_F(InstallTest, TheInstalledGameFindsItsArtBesideItsBinaryAndTheOverrideWins) {
    // The reported folder is the parent of art: submarine.svg lies in share/deepwake/art, and the
    // expected line ends at share/deepwake.
    const std::string installedArt = (Prefix() / "share/deepwake").string();
    struct PlayCase {
        const char* name;
        std::string assets;
        std::string said;
    };
    const PlayCase kCases[] = {
        {"beside its binary", "", "Assets: " + installedArt},
        {"DEEPWAKE_ASSETS", std::string(DW_SOURCE_DIR) + "/assets",
         std::string("Assets: ") + DW_SOURCE_DIR + "/assets"},
    };
    for (const PlayCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CommandResult played = Play(Prefix() / "bin/deepwake", c.assets);
        EXPECT_EQ(played.exitCode, 0) << played.output;
        // The newline pins the end of the path, so a line going on to share/deepwake/art would not
        // match.
        EXPECT_NE(played.output.find(c.said + "\n"), std::string::npos) << played.output;
        EXPECT_EQ(played.output.find("cannot load"), std::string::npos) << "missing art" << played.output;
    }
}

TEST_F(InstallTest, ABinaryCopiedAwayFromItsArtSaysWhereItLookedAndPlaysOn) {
    fs::create_directories(Top() / "lone");
    fs::copy_file(Prefix() / "bin/deepwake", Top() / "lone/deepwake");
    const CommandResult played = Play(Top() / "lone/deepwake");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    // Both places follow from the binary's folder: from lone, ../share/deepwake is share/deepwake
    // under Top(), and assets is lone/assets. The installed art under prefix is in neither.
    EXPECT_NE(played.output.find("the game's art is in none of " + (Top() / "share/deepwake").string() +
                                 ", " + (Top() / "lone/assets").string()),
              std::string::npos)
        << played.output;
    EXPECT_EQ(played.output.find(DW_SOURCE_DIR), std::string::npos)
        << "it looked in the source tree" << played.output;
}

} // namespace
} // namespace dw
