#include "interface/gui_scene.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "progress/save_manager.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace dw {
namespace {

namespace fs = std::filesystem;

/// Every int key of saved progress with its first-launch default.
struct IntKey {
    const char* key;
    int defaultValue;
    std::function<int()> get;
};

const std::vector<IntKey>& IntKeys() {
    static const std::vector<IntKey> keys = {
        {"Coin ammount", 1500, SaveManager::GetCoins},     {"Best Distance", 0, SaveManager::GetBestDistance},
        {"Extra Speed", 0, SaveManager::GetExtraSpeed},    {"Shield", 0, SaveManager::GetShield},
        {"Sonic Wave", 0, SaveManager::GetSonicWave},      {"Revive", 0, SaveManager::GetRevive},
        {"Mission1", 0, SaveManager::GetMission1},         {"Mission2", 1, SaveManager::GetMission2},
        {"Mission3", 2, SaveManager::GetMission3},         {"Mission1Data", 0, SaveManager::GetMission1Data},
        {"Mission2Data", 0, SaveManager::GetMission2Data}, {"Mission3Data", 0, SaveManager::GetMission3Data},
    };
    return keys;
}

/// The store as a later launch would see it: a new store opened on the same folder.
struct Reopened {
    explicit Reopened(const std::string& folder) : prefs(log, folder) {}
    Log log;
    Preferences prefs;
};

TEST(SaveManager, FirstLaunchWritesEveryDefaultAndHoldsThem) {
    TempFolder earlier;
    {
        // An earlier scene of the same process leaves other values in memory.
        Scene scene(SceneConfig{1, earlier.path});
        SaveManager::CreateAndLoadData();
        SaveManager::SetCoins(7);
        SaveManager::SetMission2(4);
        SaveManager::SetMissionData("1100");
    }
    TempFolder folder;
    Scene scene(SceneConfig{1, folder.path});
    SaveManager::CreateAndLoadData();

    Reopened disk(folder.path);
    for (const IntKey& key : IntKeys()) {
        EXPECT_TRUE(disk.prefs.HasKey(key.key)) << key.key;
        EXPECT_EQ(disk.prefs.GetInt(key.key, -99), key.defaultValue) << key.key;
        EXPECT_EQ(key.get(), key.defaultValue) << key.key;
    }
    EXPECT_TRUE(disk.prefs.HasKey("Missions"));
    EXPECT_EQ(disk.prefs.GetString("Missions", "x"), "");
    EXPECT_EQ(SaveManager::GetMissionData(), "");
    EXPECT_TRUE(SaveManager::LastSaveSucceeded());
}

TEST(SaveManager, SecondLaunchLoadsWithoutRewriting) {
    TempFolder folder;
    {
        Reopened disk(folder.path);
        disk.prefs.SetInt("Coin ammount", 321);
        disk.prefs.SetInt("Best Distance", 250);
        disk.prefs.SetInt("Revive", 3);
        disk.prefs.SetInt("Mission1", 4);
        disk.prefs.SetInt("Mission3Data", 17);
        disk.prefs.SetString("Missions", "10010");
        // No "Mission2": a launch that is not the first reads it as 0, not as its first-launch 1.
        ASSERT_TRUE(disk.prefs.Save());
    }
    const auto before = fs::last_write_time(fs::path(folder.path) / "prefs.json");
    Scene scene(SceneConfig{1, folder.path});
    SaveManager::CreateAndLoadData();

    EXPECT_EQ(SaveManager::GetCoins(), 321);
    EXPECT_EQ(SaveManager::GetBestDistance(), 250);
    EXPECT_EQ(SaveManager::GetRevive(), 3);
    EXPECT_EQ(SaveManager::GetMission1(), 4);
    EXPECT_EQ(SaveManager::GetMission2(), 0);
    EXPECT_EQ(SaveManager::GetMission3(), 0);
    EXPECT_EQ(SaveManager::GetMission3Data(), 17);
    EXPECT_EQ(SaveManager::GetMissionData(), "10010");
    EXPECT_FALSE(scene.Prefs().HasKey("Mission2"));
    EXPECT_EQ(fs::last_write_time(fs::path(folder.path) / "prefs.json"), before);
}

TEST(SaveManager, EverySetterWritesThroughAndSaves) {
    struct Case {
        const char* key;
        std::function<void()> change;
        std::function<int()> get;
        int expected;
    };
    // Stocks start at 0 (first launch); the modifiers are signed and unclamped.
    const std::vector<Case> cases = {
        {"Coin ammount", [] { SaveManager::SetCoins(-20); }, SaveManager::GetCoins, -20},
        {"Best Distance",
         [] {
             SaveManager::SetBestDistance(500);
             SaveManager::SetBestDistance(120);
         },
         SaveManager::GetBestDistance, 120},
        {"Extra Speed", [] { SaveManager::ModifyExtraSpeedBy(3); }, SaveManager::GetExtraSpeed, 3},
        {"Shield",
         [] {
             SaveManager::ModifyShieldBy(2);
             SaveManager::ModifyShieldBy(-1);
         },
         SaveManager::GetShield, 1},
        {"Sonic Wave", [] { SaveManager::ModifySonicWaveBy(-1); }, SaveManager::GetSonicWave, -1},
        {"Revive",
         [] {
             SaveManager::ModifyReviveBy(1);
             SaveManager::ModifyReviveBy(-1);
         },
         SaveManager::GetRevive, 0},
        {"Mission1", [] { SaveManager::SetMission1(-1); }, SaveManager::GetMission1, -1},
        {"Mission2", [] { SaveManager::SetMission2(7); }, SaveManager::GetMission2, 7},
        {"Mission3", [] { SaveManager::SetMission3(9); }, SaveManager::GetMission3, 9},
        {"Mission1Data", [] { SaveManager::SetMission1Data(11); }, SaveManager::GetMission1Data, 11},
        {"Mission2Data", [] { SaveManager::SetMission2Data(12); }, SaveManager::GetMission2Data, 12},
        {"Mission3Data", [] { SaveManager::SetMission3Data(13); }, SaveManager::GetMission3Data, 13},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Scene scene(SceneConfig{1, folder.path});
        SaveManager::CreateAndLoadData();
        c.change();
        EXPECT_EQ(c.get(), c.expected) << c.key;
        EXPECT_EQ(scene.Prefs().GetInt(c.key, -99), c.expected) << c.key;
        Reopened disk(folder.path);
        EXPECT_EQ(disk.prefs.GetInt(c.key, -99), c.expected) << c.key << " was not saved";
    }

    TempFolder folder;
    Scene scene(SceneConfig{1, folder.path});
    SaveManager::CreateAndLoadData();
    SaveManager::SetMissionData("01");
    EXPECT_EQ(SaveManager::GetMissionData(), "01");
    EXPECT_EQ(Reopened(folder.path).prefs.GetString("Missions"), "01");
}

TEST(SaveManager, FailedSaveIsReportedAndRetriedWithTheNextChange) {
    TempFolder root;
    // The store's folder lies under a regular file, so nothing can be written there.
    const fs::path blocker = fs::path(root.path) / "blocker";
    std::ofstream(blocker) << "not a folder";
    const std::string folder = (blocker / "prefs").string();
    Scene scene(SceneConfig{1, folder});

    SaveManager::CreateAndLoadData();
    EXPECT_FALSE(SaveManager::LastSaveSucceeded());
    EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Error, "Progress could not be saved"));
    EXPECT_EQ(SaveManager::GetCoins(), 1500);
    EXPECT_EQ(SaveManager::GetMission3(), 2);

    SaveManager::SetCoins(900);
    SaveManager::ModifyReviveBy(2);
    EXPECT_EQ(SaveManager::GetCoins(), 900);
    EXPECT_EQ(SaveManager::GetRevive(), 2);
    EXPECT_FALSE(SaveManager::LastSaveSucceeded());
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Error, "Progress could not be saved"), 3u);

    // The folder becomes writable: the next change saves everything that was kept.
    fs::remove(blocker);
    fs::create_directories(folder);
    SaveManager::SetBestDistance(40);
    EXPECT_TRUE(SaveManager::LastSaveSucceeded());
    EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Info, "Progress saved again"));

    Reopened disk(folder);
    EXPECT_EQ(disk.prefs.GetInt("Coin ammount"), 900);
    EXPECT_EQ(disk.prefs.GetInt("Revive"), 2);
    EXPECT_EQ(disk.prefs.GetInt("Best Distance"), 40);
    EXPECT_EQ(disk.prefs.GetInt("Mission2"), 1);
    EXPECT_TRUE(disk.prefs.HasKey("Missions"));
}

TEST(SaveManager, EachChangeEmitsOneSaveEventWithItsOutcome) {
    TempFolder folder;
    Scene scene(SceneConfig{1, folder.path});
    SaveManager::CreateAndLoadData();
    scene.Events().BeginFrame();
    SaveManager::SetCoins(5);
    ASSERT_EQ(scene.Events().Frame().size(), 1u);
    EXPECT_EQ(scene.Events().Frame()[0].ev, "save");
    EXPECT_EQ(scene.Events().Frame()[0].value, 1.0);
}

} // namespace
} // namespace dw
