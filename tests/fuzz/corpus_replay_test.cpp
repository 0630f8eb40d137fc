// Every case of the fuzz corpus (the seeds, and each input the fuzzer found a fault with) goes through
// its target's body in the default test run too.
#include "fuzz_bodies.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

void Replay(const char* corpus, void (*body)(const std::uint8_t*, std::size_t)) {
    const fs::path folder = fs::path(DW_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / corpus;
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++cases;
    }
    EXPECT_GE(cases, 5) << folder;
}

TEST(FuzzCorpusTest, PreferencesFiles) {
    Replay("prefs_file", fuzz::PrefsFileOne);
}

TEST(FuzzCorpusTest, PreferencesFilesBesideALastGoodCopy) {
    Replay("prefs_beside", fuzz::PrefsBesideOne);
}

TEST(FuzzCorpusTest, InputScripts) {
    Replay("input_script", fuzz::InputScriptOne);
}

} // namespace
} // namespace dw
