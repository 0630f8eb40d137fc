/*
 * Runs SaveManager against real preference files in temporary folders. SaveManager is called
 * through static functions and its values outlive a scene, so a test builds a Scene on its folder
 * first and then calls CreateAndLoadData, which fills those values from that scene's store. A
 * change then passes through three places that the tests compare: the getters' values in memory,
 * the scene's Preferences and the file. Writing runs behind the calls, so the file is read after
 * WaitForSaves, mostly through OnDisk and DiskInt.
 */
#include "backend/headless/headless_backend.h"
#include "interface/gui_scene.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "progress/save_manager.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace dw {
namespace {

namespace fs = std::filesystem;

/// Every int key of saved progress with its first-launch default.
struct IntKey {
    // The exact stored spelling, "Coin ammount" included; a corrected spelling here would look up
    // a key that is not in the file.
    const char* key;
    int defaultValue;
    // Reads the value held in memory, so one table row can check both the file and the getter.
    std::function<int()> get;
};

// Built on the first call and shared by reference afterwards. "Missions" is left out because it
// holds a string, and the tests check it separately. The three mission slots default to 0, 1 and
// 2, so slots that were swapped would show.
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

/// The store as a later launch would see it, written by a store that is closed again.
struct Reopened {
    explicit Reopened(const std::string& folder) : prefs(log, folder) {}
    // Must stay declared before prefs: members are initialised in declaration order, and the
    // constructor hands log to prefs. On destruction prefs goes first, while log still exists.
    Log log;
    Preferences prefs;
};

/// The file on disk once every save the scene's store was asked for is written, read as a later launch
/// would read it (the scene keeps its store, and so the folder's lock, open).
PrefsValues OnDisk(Scene& scene) {
    // Also covers changes that are still pending: the tests call this without ending a frame and
    // expect those changes in the file. The result is dropped here, so a test that cares whether
    // the write succeeded asks WaitForSaves itself.
    scene.Prefs().WaitForSaves();
    return ReadPrefsFile(scene.Prefs().FilePath()).values;
}

// A key that is missing or holds another type gives -99, a value no test expects, so the
// comparison fails with a readable number instead of an exception.
int DiskInt(const PrefsValues& disk, const char* key) {
    const auto it = disk.find(key);
    return it != disk.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : -99;
}

TEST(SaveManager, FirstLaunchWritesEveryDefaultAndHoldsThem) {
    // The block below closes the first scene before the second opens. Its values 7, 4 and "1100"
    // all differ from the defaults 1500, 1 and "", so anything left over in memory would fail the
    // checks.
    TempFolder earlier;
    {
        // An earlier scene of the same process leaves other values in memory.
        Scene scene(SceneConfig{1, earlier.Path()});
        SaveManager::CreateAndLoadData();
        SaveManager::SetCoins(7);
        SaveManager::SetMission2(4);
        SaveManager::SetMissionData("1100");
    }
    TempFolder folder;
    Scene scene(SceneConfig{1, folder.Path()});
    SaveManager::CreateAndLoadData();

    const PrefsValues disk = OnDisk(scene);
    for (const IntKey& key : IntKeys()) {
        EXPECT_EQ(DiskInt(disk, key.key), key.defaultValue) << key.key;
        EXPECT_EQ(key.get(), key.defaultValue) << key.key;
    }
    // The explicit std::string selects the string alternative of the value, so an int stored under
    // this key would not compare equal.
    EXPECT_EQ(disk.at("Missions"), PrefsValue(std::string()));
    EXPECT_EQ(SaveManager::GetMissionData(), "");
    // OnDisk ignores the outcome of its own wait, so success is asked for here.
    EXPECT_TRUE(scene.Prefs().WaitForSaves());
}

TEST(SaveManager, SecondLaunchLoadsWithoutRewriting) {
    TempFolder folder;
    {
        // The store is closed at the end of this block, which releases the folder's lock before
        // the scene opens the same folder.
        Reopened disk(folder.Path());
        disk.prefs.SetInt("Coin ammount", 321);
        disk.prefs.SetInt("Best Distance", 250);
        disk.prefs.SetInt("Revive", 3);
        disk.prefs.SetInt("Mission1", 4);
        disk.prefs.SetInt("Mission3Data", 17);
        disk.prefs.SetString("Missions", "10010");
        // No "Mission2": a launch that is not the first reads it as 0, not as its first-launch 1.
        ASSERT_TRUE(disk.prefs.Save());
    }
    // Taken after the writing store is closed. The modification time can reveal a rewrite with
    // identical values, which comparing contents would miss.
    const auto before = fs::last_write_time(fs::path(folder.Path()) / "prefs.json");
    Scene scene(SceneConfig{1, folder.Path()});
    SaveManager::CreateAndLoadData();

    EXPECT_EQ(SaveManager::GetCoins(), 321);
    EXPECT_EQ(SaveManager::GetBestDistance(), 250);
    EXPECT_EQ(SaveManager::GetRevive(), 3);
    EXPECT_EQ(SaveManager::GetMission1(), 4);
    EXPECT_EQ(SaveManager::GetMission2(), 0);
    // Missing from the file as well, so it reads 0 and not its first-launch 2.
    EXPECT_EQ(SaveManager::GetMission3(), 0);
    EXPECT_EQ(SaveManager::GetMission3Data(), 17);
    EXPECT_EQ(SaveManager::GetMissionData(), "10010");
    // Loading must not add the absent key to the store either.
    EXPECT_FALSE(scene.Prefs().HasKey("Mission2"));
    EXPECT_EQ(fs::last_write_time(fs::path(folder.Path()) / "prefs.json"), before);
}

TEST(SaveManager, EverySetterWritesThroughAndSaves) {
    struct Case {
        const char* key;
        // May make several calls; expected is the value after the last of them.
        std::function<void()> change;
        std::function<int()> get;
        int expected;
    };
    // Stocks start at 0 (first launch); the modifiers are signed and unclamped.
    const std::vector<Case> cases = {
        {"Coin ammount", [] { SaveManager::SetCoins(-20); }, SaveManager::GetCoins, -20},
        {"Best Distance",
         [] {
             // The setter keeps no maximum: the later, smaller 120 replaces 500.
             SaveManager::SetBestDistance(500);
             SaveManager::SetBestDistance(120);
         },
         SaveManager::GetBestDistance, 120},
        {"Extra Speed", [] { SaveManager::ModifyExtraSpeedBy(3); }, SaveManager::GetExtraSpeed, 3},
        {"Shield",
         [] {
             // Modifiers add to the current stock: 0 + 2 - 1 = 1.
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
        // A new folder for each case brings back the first-launch defaults, so no case depends on
        // the order of the table.
        TempFolder folder;
        Scene scene(SceneConfig{1, folder.Path()});
        SaveManager::CreateAndLoadData();
        // The defaults are written first, so only the change itself can ask for the next save.
        ASSERT_TRUE(scene.Prefs().WaitForSaves());
        c.change();
        // The same value is checked in memory, in the store and in the file, so a failure tells
        // how far the change got.
        EXPECT_EQ(c.get(), c.expected) << c.key;
        EXPECT_EQ(scene.Prefs().GetInt(c.key, -99), c.expected) << c.key;
        EXPECT_EQ(DiskInt(OnDisk(scene), c.key), c.expected) << c.key << " was not saved";
    }

    TempFolder folder;
    Scene scene(SceneConfig{1, folder.Path()});
    SaveManager::CreateAndLoadData();
    ASSERT_TRUE(scene.Prefs().WaitForSaves());
    // Tested apart from the table, whose cases compare ints.
    SaveManager::SetMissionData("01");
    EXPECT_EQ(SaveManager::GetMissionData(), "01");
    EXPECT_EQ(OnDisk(scene).at("Missions"), PrefsValue(std::string("01")));
}

TEST(SaveManager, FailedSaveIsReportedAndRetriedWithTheNextChange) {
    TempFolder root;
    // The store's folder lies under a regular file, so nothing can be written there.
    const fs::path blocker = fs::path(root.Path()) / "blocker";
    // The temporary stream closes at the end of this statement, so the regular file exists before
    // the scene tries to use a folder beneath it.
    std::ofstream(blocker) << "not a folder";
    const std::string folder = (blocker / "prefs").string();
    Scene scene(SceneConfig{1, folder});

    SaveManager::CreateAndLoadData();
    EXPECT_FALSE(scene.Prefs().WaitForSaves());
    EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Error, "Could not save preferences"));
    // A failed write does not undo the load: the defaults are in use in memory.
    EXPECT_EQ(SaveManager::GetCoins(), 1500);
    EXPECT_EQ(SaveManager::GetMission3(), 2);

    // Both changes go into one write, which fails too: one more line.
    SaveManager::SetCoins(900);
    SaveManager::ModifyReviveBy(2);
    EXPECT_EQ(SaveManager::GetCoins(), 900);
    EXPECT_EQ(SaveManager::GetRevive(), 2);
    EXPECT_FALSE(scene.Prefs().WaitForSaves());
    // The first line came from writing the defaults, the second from the two changes together.
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Error, "Could not save preferences"), 2u);

    // The folder becomes writable: the next change saves everything that was kept.
    fs::remove(blocker);
    // Possible now that the regular file is gone; a directory cannot be created beneath one.
    fs::create_directories(folder);
    SaveManager::SetBestDistance(40);
    EXPECT_TRUE(scene.Prefs().WaitForSaves());
    EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Info, "again after an earlier failure"));

    const PrefsValues disk = OnDisk(scene);
    // Just Best Distance changed since the last failure, yet 900 and 2 from the failed write and
    // the default 1 of Mission2 must arrive too.
    EXPECT_EQ(DiskInt(disk, "Coin ammount"), 900);
    EXPECT_EQ(DiskInt(disk, "Revive"), 2);
    EXPECT_EQ(DiskInt(disk, "Best Distance"), 40);
    EXPECT_EQ(DiskInt(disk, "Mission2"), 1);
    EXPECT_EQ(disk.count("Missions"), 1u);
}

TEST(SaveManager, StockChangesHoldAtTheIntLimits) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    TempFolder folder;
    Scene scene(SceneConfig{1, folder.Path()});
    SaveManager::CreateAndLoadData();
    // Reaches the limit exactly before passing it: 0 + (kMax - 1) + 1 = kMax, and the third call
    // must leave it there instead of wrapping to a negative stock.
    SaveManager::ModifyShieldBy(kMax - 1);
    SaveManager::ModifyShieldBy(1);
    SaveManager::ModifyShieldBy(1);
    SaveManager::ModifyExtraSpeedBy(kMax);
    SaveManager::ModifyExtraSpeedBy(kMax);
    // The lower end in the same way: the stock goes to kMin, and one less stays at kMin.
    SaveManager::ModifyReviveBy(kMin);
    SaveManager::ModifyReviveBy(-1);
    // Opposite extremes that stay in range are plain addition: 2147483647 - 2147483648 = -1.
    SaveManager::ModifySonicWaveBy(kMax);
    SaveManager::ModifySonicWaveBy(kMin);
    EXPECT_EQ(SaveManager::GetShield(), kMax);
    EXPECT_EQ(SaveManager::GetExtraSpeed(), kMax);
    EXPECT_EQ(SaveManager::GetRevive(), kMin);
    EXPECT_EQ(SaveManager::GetSonicWave(), -1);
    const PrefsValues disk = OnDisk(scene);
    EXPECT_EQ(DiskInt(disk, "Shield"), kMax);
    EXPECT_EQ(DiskInt(disk, "Revive"), kMin);
}

/// Counts the saves that go to the writer and those reported done.
class CountingObserver : public SaveObserver {
  public:
    void Queued(std::uint64_t, std::string_view) override { ++queued; }
    // A failed write adds nothing, so done equals queued when each write succeeded. The counter is
    // atomic so that it can be raised on another thread than the one reading it.
    void Written(std::uint64_t, bool ok) override { done += ok ? 1 : 0; }
    int queued = 0;
    std::atomic<int> done{0};
};

TEST(SaveManager, EachChangeAsksForASaveAndTheFrameWritesThemAsOne) {
    TempFolder folder;
    Scene scene(SceneConfig{1, folder.Path()});
    CountingObserver observer;
    // Set before the load, so that the save of the defaults is counted as the first one.
    scene.Prefs().SetSaveObserver(&observer);
    HeadlessRunner runner(scene);
    SaveManager::CreateAndLoadData();
    // Ending the frame turns the requests for all the defaults into a single write.
    runner.Step();
    ASSERT_TRUE(scene.Prefs().WaitForSaves());
    ASSERT_EQ(observer.queued, 1);

    // Three changes in one frame, as the end screen makes them: three requests, one write at the end.
    scene.Events().BeginFrame();
    // BeginFrame has emptied the event list, so the three events checked below come from these
    // calls.
    SaveManager::SetCoins(5);
    SaveManager::SetBestDistance(80);
    SaveManager::ModifyShieldBy(1);
    ASSERT_EQ(scene.Events().Frame().size(), 3u);
    EXPECT_EQ(scene.Events().Frame()[0].ev, "save");
    EXPECT_EQ(scene.Events().Frame()[0].name, "Coin ammount");
    EXPECT_EQ(observer.queued, 1) << "nothing is written before the frame ends";

    // The new frame starts with an empty list, so the three "save" events are gone and "saveStart"
    // stands alone. Its value 3 is the number of requests merged into the write.
    runner.GetRuntime().StepFrame(kFixedDeltaSec);
    const auto& events = scene.Events().Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ev, "saveStart");
    EXPECT_EQ(events[0].name, "write");
    EXPECT_EQ(events[0].value, 3.0);
    EXPECT_EQ(observer.queued, 2);

    const PrefsValues disk = OnDisk(scene);
    // Read after OnDisk has waited; before that the second write could still be under way.
    EXPECT_EQ(observer.done, 2);
    EXPECT_EQ(DiskInt(disk, "Coin ammount"), 5);
    EXPECT_EQ(DiskInt(disk, "Best Distance"), 80);
    EXPECT_EQ(DiskInt(disk, "Shield"), 1);
}

} // namespace
} // namespace dw
