/*
 * Lays out a small tree of art folders under a temporary folder and asks FindAssetFolder where the
 * assets are for several kinds of start. One tree serves all the cases, so they differ only in the
 * executable path and the override they pass. A second test checks the file name of the running
 * binary itself.
 */
#include "backend/desktop/asset_folder.h"
#include "platform/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

namespace fs = std::filesystem;

TEST(AssetFolderTest, TheArtIsFoundBesideTheBinaryOrWhereDeepwakeAssetsSays) {
    const TempFolder root("deepwake-assets-test");
    const fs::path top = root.Path();
    // An installed game, a game folder (a build, a copy) and a lone copied binary.
    for (const fs::path& art :
         {top / "prefix/share/deepwake/art", top / "folder/assets/art", top / "own/art"}) {
        fs::create_directories(art);
    }
    fs::create_directories(top / "prefix/bin");
    // Holds no art, so it serves both as an override that must be refused and as a place where a
    // copied binary finds nothing.
    fs::create_directories(top / "lone");
    const std::string installed = (top / "prefix/bin/deepwake").string();

    struct FindCase {
        const char* name;
        std::string executable;
        std::string override;
        std::string expected;
        bool overrideRefused;
    };
    const FindCase kCases[] = {
        {"installed", installed, "", (top / "prefix/share/deepwake").string(), false},
        {"game folder", (top / "folder/deepwake").string(), "", (top / "folder/assets").string(), false},
        {"override", installed, (top / "own").string(), (top / "own").string(), false},
        {"override without art", installed, (top / "lone").string(), (top / "prefix/share/deepwake").string(),
         true},
        {"lone copy", (top / "lone/deepwake").string(), "", "", false},
    };
    for (const FindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // An empty override in the table is passed as null, which stands for no override.
        const AssetSearch search =
            FindAssetFolder(c.executable, c.override.empty() ? nullptr : c.override.c_str());
        EXPECT_EQ(search.folder, c.expected);
        EXPECT_EQ(!search.overrideProblem.empty(), c.overrideRefused) << search.overrideProblem;
        EXPECT_FALSE(search.looked.empty());
    }
    const AssetSearch lone = FindAssetFolder((top / "lone/deepwake").string(), nullptr);
    // With the binary in lone, the installed layout one level up is tried first, then assets in
    // the binary's own folder.
    ASSERT_EQ(lone.looked.size(), 2u);
    EXPECT_EQ(lone.looked[0], (top / "share/deepwake").string());
    EXPECT_EQ(lone.looked[1], (top / "lone/assets").string());
}

TEST(AssetFolderTest, TheRunningBinaryKnowsItsOwnPath) {
    // Fails if the test program is built under another name.
    EXPECT_EQ(fs::path(RunningExecutable()).filename(), "tests_backend");
}

} // namespace
} // namespace dw
