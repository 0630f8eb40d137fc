/*
 * Drives a store through its public calls on real folders and checks the values it hands back, the
 * files it leaves and the lines it logs. To see what survived, a test lets one store close, which
 * frees the folder lock, and opens another on the same folder, or reads the saved file directly.
 * The damage tests plant prefs.json, and sometimes its .bak, by hand before opening. The last test
 * needs no store: it changes environment variables and puts them back.
 */
#include "platform/preferences.h"
#include "preferences_fixture.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

using PreferencesTest = test::PreferencesFixture;

// Picks values that a careless trip through text would change: the int limits, floats with no
// exact decimal form, quotes, a line break and keys outside ASCII.
TEST_F(PreferencesTest, RoundTripAcrossInstancesKeepsEveryValueAndType) {
    const std::string folder = root + "/store";
    {
        Preferences prefs(log, folder);
        prefs.SetInt("Coin ammount", 1250);
        prefs.SetInt("lowest", INT_MIN);
        prefs.SetInt("highest", INT_MAX);
        prefs.SetFloat("Music volume", 0.1f);
        prefs.SetFloat("drift", -2.7182817f);
        prefs.SetFloat("tiny", 1e-30f);
        prefs.SetFloat("whole", 3.0f);
        prefs.SetString("Player name", "Ada \"the diver\"\nsecond line");
        prefs.SetString("名前 🐟", "ñandú");
        prefs.SetString("empty", "");
        ASSERT_TRUE(prefs.Save());
    }
    Preferences reread(log, folder);
    EXPECT_EQ(reread.GetInt("Coin ammount"), 1250);
    // One letter off the stored key. Lookups match exactly, so the spelling must not be tidied in
    // one place only.
    EXPECT_FALSE(reread.HasKey("Coin amount"));
    EXPECT_EQ(reread.GetInt("lowest"), INT_MIN);
    EXPECT_EQ(reread.GetInt("highest"), INT_MAX);
    EXPECT_EQ(reread.GetFloat("Music volume"), 0.1f);
    EXPECT_EQ(reread.GetFloat("drift"), -2.7182817f);
    EXPECT_EQ(reread.GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(reread.GetFloat("whole"), 3.0f);
    EXPECT_EQ(reread.GetString("Player name"), "Ada \"the diver\"\nsecond line");
    EXPECT_EQ(reread.GetString("名前 🐟"), "ñandú");
    EXPECT_TRUE(reread.HasKey("empty"));
    EXPECT_EQ(reread.GetString("empty", "default"), "");
    EXPECT_TRUE(log.Lines().empty());

    // Readable, typed file with a last good copy beside it and no temp file left over.
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"deepwake.lock", "prefs.json", "prefs.json.bak"}));
    const std::string text = ReadText(reread.FilePath());
    // A single save leaves both files with the same bytes, so there is a copy to fall back on from
    // the first save onwards.
    EXPECT_EQ(ReadText(reread.FilePath() + ".bak"), text);
    // The file holds the shortest text that reads back as the same float. Widened to double first,
    // 0.1f would come out as 0.10000000149011612.
    EXPECT_NE(text.find("\"Music volume\": 0.1,"), std::string::npos) << text;
    nlohmann::json document = nlohmann::json::parse(text);
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["int"]["Coin ammount"], 1250);
    // Asks only for a number, with or without a decimal point: the section is what makes the value
    // a float.
    EXPECT_TRUE(document["float"]["whole"].is_number());
    EXPECT_EQ(document["text"]["名前 🐟"], "ñandú");
}

TEST_F(PreferencesTest, FirstLaunchIsEmptyAndSilentAndTheFirstSaveWritesTheFile) {
    // No level of this path exists yet, so opening has to create them all.
    const std::string folder = root + "/not/yet/there";
    {
        Preferences prefs(log, folder);
        EXPECT_EQ(prefs.FilePath(), folder + "/prefs.json");
        EXPECT_FALSE(prefs.HasKey("Coin ammount"));
        EXPECT_EQ(prefs.GetInt("Coin ammount", 7), 7);
        EXPECT_EQ(prefs.GetFloat("Music volume", 0.5f), 0.5f);
        EXPECT_EQ(prefs.GetString("Player name", "Diver"), "Diver");
        EXPECT_TRUE(log.Lines().empty());
        // Opening makes the folder for its lock; the file waits for the first save.
        EXPECT_EQ(FileNames(folder), std::vector<std::string>{"deepwake.lock"});

        prefs.SetInt("Coin ammount", 3);
        EXPECT_TRUE(prefs.Save());
    }
    // Opened only after the scope above has closed the first store, as the lock admits one at a
    // time.
    EXPECT_EQ(Preferences(log, folder).GetInt("Coin ammount"), 3);
}

// A key lives in one section at a time, so setting Boost as text takes it out of the int section,
// in memory and in the saved file.
TEST_F(PreferencesTest, SettingAnotherTypeReplacesTheKeyAndWrongTypeReadsGiveTheDefault) {
    const std::string folder = root + "/store";
    Preferences prefs(log, folder);
    prefs.SetInt("Boost", 5);
    prefs.SetString("Boost", "five");
    EXPECT_EQ(prefs.GetString("Boost"), "five");
    EXPECT_EQ(prefs.GetInt("Boost", -1), -1);
    // Asked twice on purpose: repeating the same mismatch adds no second warning, while asking for
    // a float below is a new mismatch and does.
    EXPECT_EQ(prefs.GetInt("Boost", -1), -1);
    EXPECT_EQ(log.CountOf(LogLevel::Warning, "\"Boost\""), 1u);
    EXPECT_EQ(prefs.GetFloat("Boost", 2.5f), 2.5f);
    EXPECT_EQ(log.CountOf(LogLevel::Warning, "\"Boost\""), 2u);

    // Saved before it is deleted, so the deletion has to reach the file and not just memory.
    prefs.SetFloat("Gone", 1.5f);
    ASSERT_TRUE(prefs.Save());
    nlohmann::json saved = nlohmann::json::parse(ReadText(prefs.FilePath()));
    EXPECT_FALSE(saved["int"].contains("Boost"));
    EXPECT_EQ(saved["text"]["Boost"], "five");

    prefs.DeleteKey("Gone");
    EXPECT_FALSE(prefs.HasKey("Gone"));
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(ReadPrefsFile(prefs.FilePath()).values.count("Gone"), 0u);
}

TEST_F(PreferencesTest, FileEntriesThatDoNotFitTheirSectionReadAsDefaultAndAreKept) {
    const std::string folder = root + "/store";
    fs::create_directories(folder);
    // 4294967296 is 2^32, beyond INT_MAX, and 2.5 is not whole, so neither fits an int. The gain
    // of 2 does fit its section, since a float may be written without a decimal point.
    WriteText(folder + "/prefs.json", R"({"version": 1,
        "int": {"coins": "12", "big": 4294967296, "half": 2.5, "lives": 3},
        "float": {"speed": "fast", "gain": 2},
        "text": {"name": 7}})");
    Preferences prefs(log, folder);
    EXPECT_EQ(prefs.GetInt("lives"), 3);
    EXPECT_EQ(prefs.GetFloat("gain"), 2.0f);
    EXPECT_EQ(prefs.GetInt("coins", -1), -1);
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    EXPECT_EQ(prefs.GetInt("half", -1), -1);
    EXPECT_EQ(prefs.GetFloat("speed", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("name", "none"), "none");
    // The key is present although GetInt gave the default, so HasKey does not promise that a typed
    // read will succeed.
    EXPECT_TRUE(prefs.HasKey("coins"));
    for (const char* key : {"\"coins\"", "\"big\"", "\"half\"", "\"speed\"", "\"name\""}) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, key)) << key;
    }
    // Odd entries are not damage to the file: nothing was set aside, and opening alone writes no
    // .bak.
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"deepwake.lock", "prefs.json"}));

    // Saving again writes the odd entries back unchanged: the player's data is not dropped.
    prefs.SetInt("lives", 4);
    ASSERT_TRUE(prefs.Save());
    nlohmann::json saved = nlohmann::json::parse(ReadText(prefs.FilePath()));
    EXPECT_EQ(saved["int"]["coins"], "12");
    EXPECT_EQ(saved["int"]["big"], 4294967296LL);
    EXPECT_EQ(saved["int"]["half"], 2.5);
    EXPECT_EQ(saved["int"]["lives"], 4);
    EXPECT_EQ(saved["float"]["speed"], "fast");
    EXPECT_EQ(saved["text"]["name"], 7);
}

TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndTheLastGoodCopyLoads) {
    // Each of these spoils the file as a whole, unlike a single odd entry: broken JSON, a top
    // level that is not an object, a missing or different version, a section that is not an
    // object, an unknown section, one key in two sections, and a byte that is not UTF-8.
    const std::vector<std::string> damaged = {
        "",
        R"({"version": 1, "int": {"Coin ammount": 4)",
        "not json at all",
        "[1, 2, 3]",
        R"({"int": {}})",
        R"({"version": 2, "int": {}})",
        R"({"version": 1, "int": [1]})",
        R"({"version": 1, "extra": {}})",
        R"({"version": 1, "int": {"a": 1}, "text": {"a": "x"}})",
        "{\"version\": 1, \"text\": {\"a\": \"\xff\"}}",
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("damaged content: " + damaged[i]);
        log.Clear();
        // A folder for each case keeps the copies and numbered files of earlier cases out of the
        // way.
        const std::string folder = root + "/case-" + std::to_string(i);
        {
            Preferences first(log, folder);
            first.SetInt("Coin ammount", 40);
            // Writes prefs.json and its .bak alike, so a copy holding 40 remains once the file is
            // spoiled.
            ASSERT_TRUE(first.Save());
        }
        const std::string file = folder + "/prefs.json";
        // With number 1 taken, the store has to go on to 2 instead of overwriting what was kept
        // earlier.
        WriteText(file + ".corrupt-1", "older damage");
        WriteText(file, damaged[i]);

        {
            Preferences prefs(log, folder);
            EXPECT_EQ(prefs.GetInt("Coin ammount"), 40);
            EXPECT_EQ(ReadText(file + ".corrupt-1"), "older damage");
            EXPECT_EQ(ReadText(file + ".corrupt-2"), damaged[i]);
            // The space after the path stops it from matching merely as the start of a longer
            // name, such as the .corrupt-2 path in the same line.
            EXPECT_TRUE(LineWithAll(LogLevel::Warning, {file + " ", file + ".corrupt-2"}));
            EXPECT_TRUE(LineWithAll(LogLevel::Warning, {"last good copy", file + ".bak"}));
            // The damaged file was moved, not copied, and loading the .bak does not put prefs.json
            // back by itself.
            EXPECT_FALSE(fs::exists(file));

            // The next save puts prefs.json back even though nothing was changed.
            ASSERT_TRUE(prefs.Save());
        }
        // Cleared so that the next opening can be shown to be silent: after the save, prefs.json
        // loads without the fallback.
        log.Clear();
        EXPECT_EQ(Preferences(log, folder).GetInt("Coin ammount"), 40);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// A missing file alone is a silent first launch. With a .bak beside it the file must have been
// lost, so the store loads the copy and warns.
TEST_F(PreferencesTest, MissingFileBesideALastGoodCopyLoadsTheCopy) {
    const std::string folder = root + "/store";
    {
        Preferences first(log, folder);
        first.SetInt("Coin ammount", 40);
        ASSERT_TRUE(first.Save());
    }
    fs::remove(folder + "/prefs.json");
    Preferences prefs(log, folder);
    EXPECT_EQ(prefs.GetInt("Coin ammount"), 40);
    EXPECT_TRUE(LineWithAll(LogLevel::Warning, {"last good copy", folder + "/prefs.json.bak"}));
    ASSERT_TRUE(prefs.Save());
    EXPECT_TRUE(fs::exists(folder + "/prefs.json"));
}

TEST_F(PreferencesTest, DamagedFileWithoutAGoodCopyStartsEmpty) {
    struct Case {
        const char* name;
        // nullopt means that no .bak is written at all, as opposed to one with damaged content.
        std::optional<std::string> backup;
    };
    const Case cases[] = {{"no copy", std::nullopt}, {"damaged copy", std::string("{\"version\": 1,")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const std::string folder = root + "/" + c.name;
        const std::string file = folder + "/prefs.json";
        fs::create_directories(folder);
        WriteText(file, "{{{");
        if (c.backup) {
            WriteText(file + ".bak", *c.backup);
        }
        Preferences prefs(log, folder);
        EXPECT_FALSE(prefs.HasKey("Coin ammount"));
        EXPECT_EQ(ReadText(file + ".corrupt-1"), "{{{");
        EXPECT_TRUE(LineWithAll(LogLevel::Warning, {file + " ", file + ".corrupt-1"}));
        EXPECT_TRUE(LineWithAll(LogLevel::Warning, {"empty preferences"}));
        if (c.backup) {
            // The copy is numbered under its own name, so it does not compete with prefs.json for
            // .corrupt-1.
            EXPECT_EQ(ReadText(file + ".bak.corrupt-1"), *c.backup);
        }
    }
}

// Each case puts something in the way, sees the save fail, clears the way and saves again. Values
// set before the failure must reach the file without being set a second time.
TEST_F(PreferencesTest, FailedSaveIsReportedKeepsTheValuesAndIsRetried) {
    struct Case {
        const char* name;
        std::string folder;
        std::string blocker;
        bool blockerIsFolder;
        // The log has to carry this error's text. ENOTDIR comes from a path that runs through
        // something other than a folder, EISDIR from renaming a file onto a folder.
        int expectedErrno;
    };
    const Case cases[] = {
        // Folder path runs through a plain file: fails even for root.
        {"folder under a file", root + "/blocker/store", root + "/blocker", false, ENOTDIR},
        // prefs.json is a non-empty folder: the temp file is written, the rename fails.
        {"file is a folder", root + "/store", root + "/store/prefs.json", true, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // A store path through a plain file opens as empty, silently; a folder in place of prefs.json would
        // open as a damaged store, so that one is put there after opening.
        if (!c.blockerIsFolder) {
            WriteText(c.blocker, "in the way");
        }
        Preferences prefs(log, c.folder);
        if (c.blockerIsFolder) {
            fs::create_directories(c.blocker + "/inside");
        }
        prefs.SetInt("Coin ammount", 99);
        prefs.SetString("Player name", "Ada");
        EXPECT_FALSE(prefs.Save());
        // One line in all, so opening was silent and the failure was told once.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(LineWithAll(LogLevel::Error, {prefs.FilePath(), std::strerror(c.expectedErrno)}))
            << log.Lines()[0].text;
        EXPECT_EQ(prefs.GetInt("Coin ammount"), 99);
        // In the second case the temp file existed before the rename failed, so this shows that a
        // failed save clears it away.
        EXPECT_FALSE(fs::exists(prefs.FilePath() + ".tmp"));

        fs::remove_all(c.blocker);
        EXPECT_TRUE(prefs.Save());
        EXPECT_TRUE(LineWithAll(LogLevel::Info, {prefs.FilePath(), "again after an earlier failure"}));
        const PrefsFile reread = ReadPrefsFile(prefs.FilePath());
        EXPECT_EQ(reread.values.at("Coin ammount"), PrefsValue(99));
        EXPECT_EQ(reread.values.at("Player name"), PrefsValue(std::string("Ada")));
        // In the first case the folder could not exist when the store opened, so finding the lock
        // file here shows that the later save made the folder and the lock too.
        EXPECT_EQ(FileNames(c.folder),
                  (std::vector<std::string>{"deepwake.lock", "prefs.json", "prefs.json.bak"}));
    }
}

// JSON has no NaN or infinity and its text must be valid UTF-8. Refusing such values in the
// setters keeps one of them from spoiling the save of all the others.
TEST_F(PreferencesTest, ValuesTheFileCannotHoldAreRefusedWithAWarning) {
    Preferences prefs(log, root + "/store");
    prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
    prefs.SetInt("bad\xff key", 1);
    // 0xC3 begins a two-byte character, and the string ends before the second byte.
    prefs.SetString("text", "cut \xc3");
    // These three bytes would encode U+D800, a surrogate, which UTF-8 does not allow.
    prefs.SetString("\xed\xa0\x80", "surrogate key");
    // One warning for each of the five refused calls.
    EXPECT_EQ(log.Lines().size(), 5u);
    for (const char* key : {"nan", "inf", "text"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
    EXPECT_FALSE(prefs.HasKey("bad\xff key"));
    EXPECT_FALSE(prefs.HasKey("\xed\xa0\x80"));
    prefs.SetInt("fine", 1);
    // A refused value left inside the store would show up here as a failed save.
    EXPECT_TRUE(prefs.Save());
}

TEST(PreferencesFolderTest, DefaultFolderFollowsXdgThenHome) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only as an absolute path, and a slash at its end is not doubled:
    // "/data/" gives "/data/deepwake". A relative one is passed over for HOME, and with neither
    // variable set the folder is relative to the working directory.
    const Case cases[] = {
        {"/data", "/home/ada", "/data/deepwake"},
        {"/data/", nullptr, "/data/deepwake"},
        {"relative/data", "/home/ada", "/home/ada/.local/share/deepwake"},
        {nullptr, "/home/ada", "/home/ada/.local/share/deepwake"},
        {"", "", "./deepwake-data"},
        {nullptr, nullptr, "./deepwake-data"},
    };
    // Copies the text, because the pointer from getenv may no longer be valid after the setenv
    // calls below.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const char* value) {
        // A null value removes the variable, as setenv needs a real string.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME");
    const std::optional<std::string> home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdgDataHome);
        put("HOME", c.home);
        // EXPECT lets the loop go on after a mismatch; an ASSERT would return before the variables
        // are put back.
        EXPECT_EQ(Preferences::DefaultFolder(), c.expected);
    }
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

} // namespace
} // namespace dw
