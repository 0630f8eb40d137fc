/*
 * Tests a folder class that makes a uniquely named directory from a prefix, under a given base or
 * a default place, and removes it with its contents when the object goes out of scope, unless told
 * to keep it.
 */
#include "platform/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace dw {
namespace {

namespace fs = std::filesystem;

TEST(TempFolderTest, TwoFoldersOfOnePrefixAreApartEmptyAndUnderTheBase) {
    const TempFolder base("dw-temp-test");
    const TempFolder first("same", base.Path());
    const TempFolder second("same", base.Path());
    EXPECT_NE(first.Path(), second.Path());
    for (const TempFolder* folder : {&first, &second}) {
        EXPECT_TRUE(fs::is_directory(folder->Path()));
        EXPECT_TRUE(fs::is_empty(folder->Path()));
        EXPECT_EQ(fs::path(folder->Path()).parent_path(), fs::path(base.Path()));
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(fs::path(folder->Path()).filename().string().rfind("same-", 0), 0u) << folder->Path();
    }
}

TEST(TempFolderTest, GoesWithWhatItHoldsUnlessKept) {
    std::string removed;
    std::string kept;
    {
        TempFolder gone("dw-temp-test");
        removed = gone.Path();
        fs::create_directories(removed + "/inner");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the folder goes.
        std::ofstream(removed + "/inner/file.txt") << "x";
        TempFolder stays("dw-temp-test");
        kept = stays.Path();
        stays.Keep();
    }
    EXPECT_FALSE(fs::exists(removed));
    EXPECT_TRUE(fs::is_directory(kept));
    // Once kept, the folder is the test's own to delete.
    fs::remove_all(kept);
}

TEST(TempFolderTest, ABaseThatCannotHoldAFolderIsNamedInTheError) {
    const TempFolder base("dw-temp-test");
    const std::string file = base.Path() + "/a-file";
    std::ofstream(file) << "x";
    // Two kinds of bad base: one that exists but is a file, and one that does not exist.
    for (const std::string& bad : {file, base.Path() + "/missing"}) {
        SCOPED_TRACE(bad);
        try {
            TempFolder folder("dw", bad);
            ADD_FAILURE() << "made " << folder.Path();
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(bad), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace dw
