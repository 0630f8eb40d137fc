// Damaged and odd preferences files beside a good last copy: after each, the player's values are the
// last good copy's (or the file's own, where the file was only partly damaged), the file as it was is
// kept aside, and one line says what happened.
#include "interface/gui_scene.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "progress/save_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(DW_SOURCE_DIR) / "tests" / "progress" / "damaged";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The player's values, by key, as SaveManager holds them.
std::map<std::string, int> PlayerValues() {
    return {
        {"Coin ammount", SaveManager::GetCoins()},        {"Best Distance", SaveManager::GetBestDistance()},
        {"Extra Speed", SaveManager::GetExtraSpeed()},    {"Shield", SaveManager::GetShield()},
        {"Sonic Wave", SaveManager::GetSonicWave()},      {"Revive", SaveManager::GetRevive()},
        {"Mission1", SaveManager::GetMission1()},         {"Mission2", SaveManager::GetMission2()},
        {"Mission3", SaveManager::GetMission3()},         {"Mission1Data", SaveManager::GetMission1Data()},
        {"Mission2Data", SaveManager::GetMission2Data()}, {"Mission3Data", SaveManager::GetMission3Data()}};
}

/// What last_good.json holds.
std::map<std::string, int> LastGoodValues() {
    return {{"Coin ammount", 4242}, {"Best Distance", 777}, {"Extra Speed", 3},  {"Shield", 2},
            {"Sonic Wave", 1},      {"Revive", 4},          {"Mission1", 5},     {"Mission2", 6},
            {"Mission3", 7},        {"Mission1Data", 1},    {"Mission2Data", 2}, {"Mission3Data", 3}};
}

/// How the damaged file was kept aside.
enum class Aside {
    /// Unreadable as a whole: moved to prefs.json.corrupt-1, and the copy loaded instead.
    Moved,
    /// Partly right: its right values load, and a copy of it went to prefs.json.corrupt-1.
    Copied,
};

struct DamageCase {
    const char* name;
    /// Makes the damaged prefs.json at this path; most cases copy a fixture of that name.
    std::function<void(const std::string&)> make;
    Aside aside;
    /// The values the file holds right where they differ from the copy's (partial damage only).
    std::map<std::string, int> fileOwn;
    float musicVolume;
    /// Texts the line about it holds, besides the file's path and the name it was kept as.
    std::vector<std::string> said;
};

std::function<void(const std::string&)> Fixture(const char* name) {
    return [name](const std::string& path) { fs::copy_file(kFixtures / name, path); };
}

std::function<void(const std::string&)> Generated(std::string bytes) {
    return [bytes](const std::string& path) { std::ofstream(path, std::ios::binary) << bytes; };
}

const std::vector<DamageCase>& DamageCases() {
    // A file of the right form, just over the size cap.
    std::string oversized = R"({"version": 1, "int": {"Coin ammount": 5000}, "text": {"pad": ")";
    oversized.append(kMaxPrefsFileBytes, 'x');
    oversized += "\"}}";
    static const std::vector<DamageCase> cases = {
        {"valid but no saved keys",
         Fixture("no_saved_keys.json"),
         Aside::Copied,
         {},
         0.5f,
         {"lacks", "Coin ammount"}},
        {"coins not a whole number",
         Fixture("coins_not_whole.json"),
         Aside::Copied,
         {{"Best Distance", 900}},
         0.5f,
         {"cannot hold", "Coin ammount"}},
        {"coins beyond an int",
         Fixture("coins_beyond_int.json"),
         Aside::Copied,
         {{"Best Distance", 900}},
         0.5f,
         {"Coin ammount"}},
        {"negative stock",
         Fixture("negative_stock.json"),
         Aside::Copied,
         {{"Coin ammount", 5000}, {"Best Distance", 900}},
         0.5f,
         {"\"Shield\"", "-3", "loaded 2"}},
        {"mission index not an int",
         Fixture("mission_not_int.json"),
         Aside::Copied,
         {{"Coin ammount", 5000}, {"Best Distance", 900}},
         0.5f,
         {"Mission2"}},
        {"completion string not a text",
         Fixture("missions_not_text.json"),
         Aside::Copied,
         {{"Coin ammount", 5000}, {"Best Distance", 900}},
         0.5f,
         {"Missions"}},
        {"float beyond range", Fixture("float_beyond_range.json"), Aside::Moved, {}, 0.25f, {"overflow"}},
        {"cut short", Fixture("truncated.json"), Aside::Moved, {}, 0.25f, {"parse error"}},
        {"other version", Fixture("wrong_version.json"), Aside::Moved, {}, 0.25f, {"version"}},
        {"key in two sections",
         Fixture("key_in_two_sections.json"),
         Aside::Moved,
         {},
         0.25f,
         {"more than one"}},
        {"top level not an object",
         Fixture("not_an_object.json"),
         Aside::Moved,
         {},
         0.25f,
         {"not an object"}},
        {"binary bytes", Fixture("not_text.bin"), Aside::Moved, {}, 0.25f, {"parse error"}},
        {"empty", Fixture("empty.json"), Aside::Moved, {}, 0.25f, {"parse error"}},
        {"nested deep",
         Generated(std::string(100000, '[') + std::string(100000, ']')),
         Aside::Moved,
         {},
         0.25f,
         {"nested more than"}},
        {"over the size cap", Generated(oversized), Aside::Moved, {}, 0.25f, {"larger than"}},
        {"a folder",
         [](const std::string& path) { fs::create_directory(path); },
         Aside::Moved,
         {},
         0.25f,
         {"a folder"}},
        {"a pipe",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         Aside::Moved,
         {},
         0.25f,
         {"a pipe"}},
        {"a link to a device",
         [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
         Aside::Moved,
         {},
         0.25f,
         {"a device"}},
    };
    return cases;
}

TEST(DamagedProgressTest, EachDamageLoadsTheLastGoodCopyKeepsTheFileAsideAndSaysSo) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.Path() + "/prefs.json";
        const std::string keptAs = file + ".corrupt-1";
        fs::copy_file(kFixtures / "last_good.json", file + ".bak");
        c.make(file);
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        const std::string bytes = S_ISREG(before.st_mode) ? ReadBytes(file) : std::string();

        std::map<std::string, int> expected = LastGoodValues();
        for (const auto& [key, value] : c.fileOwn) {
            expected[key] = value;
        }
        {
            Scene scene(SceneConfig{1, folder.Path()});
            SaveManager::CreateAndLoadData();
            EXPECT_EQ(PlayerValues(), expected);
            EXPECT_EQ(SaveManager::GetMissionData(), "0000010000000000");
            EXPECT_EQ(scene.Prefs().GetFloat("MusicVolume"), c.musicVolume);
            EXPECT_EQ(scene.Prefs().GetInt("first_open"), 1);

            // The original is kept as it was: the same kind of thing, the same bytes.
            struct stat kept {};
            ASSERT_EQ(::lstat(keptAs.c_str(), &kept), 0);
            EXPECT_EQ(kept.st_mode & S_IFMT, before.st_mode & S_IFMT);
            if (S_ISREG(before.st_mode)) {
                EXPECT_EQ(ReadBytes(keptAs), bytes);
            }
            const auto& lines = scene.GetLog().Lines();
            const bool said = std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
                bool all =
                    line.text.find(file) != std::string::npos && line.text.find(keptAs) != std::string::npos;
                for (const std::string& text : c.said) {
                    all = all && line.text.find(text) != std::string::npos;
                }
                return all;
            });
            EXPECT_TRUE(said) << "no line names " << file << ", " << keptAs << " and what happened";
            EXPECT_TRUE(scene.Prefs().WaitForSaves());
        }
        // The next launch finds the file mended: the same values, nothing more kept aside, nothing said.
        Scene relaunch(SceneConfig{1, folder.Path()});
        SaveManager::CreateAndLoadData();
        EXPECT_EQ(PlayerValues(), expected);
        EXPECT_FALSE(fs::exists(file + ".corrupt-2"));
        EXPECT_TRUE(relaunch.GetLog().Lines().empty()) << relaunch.GetLog().Lines().front().text;
    }
}

TEST(DamagedProgressTest, AValueWithNoGoodCopyLoadsAsZeroAndTheFileIsStillKeptAside) {
    TempFolder folder;
    const std::string file = folder.Path() + "/prefs.json";
    fs::copy_file(kFixtures / "negative_stock.json", file);
    Scene scene(SceneConfig{1, folder.Path()});
    SaveManager::CreateAndLoadData();
    EXPECT_EQ(SaveManager::GetShield(), 0);
    EXPECT_EQ(SaveManager::GetCoins(), 5000);
    EXPECT_EQ(ReadBytes(file + ".corrupt-1"), ReadBytes(kFixtures / "negative_stock.json"));
    EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Warning, "holds no good value either"));
}

TEST(DamagedProgressTest, FirstLaunchOnlyWhenNeitherFileHoldsProgress) {
    struct Case {
        const char* name;
        const char* file;
        const char* copy;
        int coins;
    };
    const Case cases[] = {
        {"no files", nullptr, nullptr, 1500},
        {"no saved keys in either", "no_saved_keys.json", "no_saved_keys.json", 1500},
        {"only the copy holds progress", "no_saved_keys.json", "last_good.json", 4242},
        {"file gone, copy left", nullptr, "last_good.json", 4242},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.Path() + "/prefs.json";
        if (c.file != nullptr) {
            fs::copy_file(kFixtures / c.file, file);
        }
        if (c.copy != nullptr) {
            fs::copy_file(kFixtures / c.copy, file + ".bak");
        }
        Scene scene(SceneConfig{1, folder.Path()});
        SaveManager::CreateAndLoadData();
        EXPECT_EQ(SaveManager::GetCoins(), c.coins);
        ASSERT_TRUE(scene.Prefs().WaitForSaves());
        // Whatever the launch found is what both files hold now: defaults never went over progress.
        for (const std::string& path : {file, file + ".bak"}) {
            const PrefsFile disk = ReadPrefsFile(path);
            ASSERT_EQ(disk.status, PrefsFile::Status::Loaded) << path;
            EXPECT_EQ(disk.values.at("Coin ammount"), PrefsValue(c.coins)) << path;
        }
    }
}

} // namespace
} // namespace dw
