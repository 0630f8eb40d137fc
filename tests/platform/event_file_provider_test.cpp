/*
 * Runs the event file provider against temporary folders and reads back what it left on disk. A
 * provider is first checked, which reports a status from its worker, and then given events; the
 * files are read once it has been destroyed. The tests cover appending across launches, the errors
 * for places that cannot be written, the change to a new file at the size limit, and the choice of
 * the state folder.
 */
#include "platform/event_file_provider.h"
#include "platform/log.h"
#include "platform/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

/// 2025-01-31T12:00:00.250Z.
constexpr std::int64_t kClockMs = 1738324800250;

// A fixed clock and session make the written lines predictable to the byte. The default limit of 1
// MiB is far above what a test writes, so the file is changed only where a test passes a small
// limit.
EventFileSettings Settings(const std::string& folder, std::uintmax_t maxFileBytes = 1u << 20) {
    EventFileSettings settings;
    settings.folder = folder;
    settings.maxFileBytes = maxFileBytes;
    settings.nowMs = [] { return kClockMs; };
    settings.sessionId = "session-1";
    return settings;
}

/// Starts the provider's check and waits for the status it reports from its worker.
AnalyticsStatus Check(EventFileProvider& provider) {
    // A promise cannot be copied, so the callback holds it through a shared pointer, which also
    // keeps it alive until the worker has answered. A second answer would throw, as a promise
    // takes its value once.
    auto answer = std::make_shared<std::promise<AnalyticsStatus>>();
    std::future<AnalyticsStatus> status = answer->get_future();
    provider.CheckAndFixDependenciesAsync([answer](AnalyticsStatus s) { answer->set_value(s); });
    // Waits without a time limit, so a check that never answers hangs the test.
    return status.get();
}

std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Parsing throws on a line that is cut short, so reading the file also proves that it
        // holds whole lines only.
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

std::vector<std::string> Names(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> names;
    for (const nlohmann::json& line : lines) {
        names.push_back(line.at("name").get<std::string>());
    }
    return names;
}

TEST(EventFileProviderTest, AppendsOneJsonLinePerEventWithItsTimeAndSession) {
    TempFolder temp;
    // Neither of the two inner folders exists yet; the check has to create both.
    const fs::path folder = fs::path(temp.Path()) / "state" / "deepwake";
    {
        // The block ends the provider before the file is read, so its events must be on disk when
        // the destructor returns.
        EventFileProvider provider(Settings(folder.string()));
        ASSERT_EQ(Check(provider), AnalyticsStatus::Available);
        // Owner access only, 0700, compared over all permission bits so that any group or other
        // access fails.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << "the folder is the player's own";
        provider.LogEvent("first_open");
        provider.LogEvent("level_up");
    }
    // A later launch appends to what the first one wrote.
    EventFileSettings later = Settings(folder.string());
    later.sessionId = "session-2";
    {
        EventFileProvider provider(later);
        ASSERT_EQ(Check(provider), AnalyticsStatus::Available);
        provider.LogEvent("reward_from_ad");
    }
    const std::vector<nlohmann::json> lines = Lines(folder / "events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Names(lines), (std::vector<std::string>{"first_open", "level_up", "reward_from_ad"}));
    EXPECT_EQ(lines[0].at("timestamp"), "2025-01-31T12:00:00.250Z");
    EXPECT_EQ(lines[1].at("session"), "session-1");
    EXPECT_EQ(lines[2].at("session"), "session-2");
    EXPECT_EQ(lines[2].size(), 3u) << "name, timestamp and session only";
}

TEST(EventFileProviderTest, CheckFailsWithAClearStatusWhenNoFileCanBeWritten) {
    TempFolder temp;
    const fs::path base(temp.Path());
    // The temporary stream closes at the end of the statement, leaving a plain file where a folder
    // would be needed.
    std::ofstream(base / "plain-file") << "x";
    // Here a folder already has the name of the events file, so opening that file for writing
    // fails.
    fs::create_directories(base / "taken" / "events.jsonl");
    struct Case {
        std::string folder;
        AnalyticsStatus status;
        std::string reason;
    };
    // The reasons of the first two cases are the system's own error texts, so the report must pass
    // them on.
    const Case cases[] = {
        {(base / "plain-file" / "deepwake").string(), AnalyticsStatus::StorageNotWritable, "Not a directory"},
        {(base / "taken").string(), AnalyticsStatus::StorageNotWritable, "Is a directory"},
        {"", AnalyticsStatus::NoStorageFolder, "no folder for the events file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EventFileProvider provider(Settings(c.folder));
        EXPECT_EQ(Check(provider), c.status);
        Log log;
        provider.TakeReports(log);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.folder), std::string::npos) << "names the place";
        // Taking the reports empties them: a second call adds nothing to the log.
        provider.TakeReports(log);
        EXPECT_EQ(log.Lines().size(), 1u) << "reported once";
    }
}

TEST(EventFileProviderTest, RotatesTheFileBeforeALineWouldTakeItPastItsSize) {
    TempFolder temp;
    // From event_10 on a line is 81 bytes with its newline, so four lines (324 bytes) fit and a
    // fifth would make 405. Thirty events therefore change the file several times.
    constexpr std::uintmax_t kLimit = 400;
    {
        EventFileProvider provider(Settings(temp.Path(), kLimit));
        ASSERT_EQ(Check(provider), AnalyticsStatus::Available);
        for (int k = 0; k < 30; ++k) {
            provider.LogEvent("event_" + std::to_string(k));
        }
    }
    const fs::path current = fs::path(temp.Path()) / "events.jsonl";
    const fs::path older = fs::path(temp.Path()) / "events.jsonl.1";
    EXPECT_LE(fs::file_size(current), kLimit);
    EXPECT_LE(fs::file_size(older), kLimit);
    // At each change the former older file is replaced, so the two files together never grow past
    // twice the limit.
    EXPECT_FALSE(fs::exists(fs::path(temp.Path()) / "events.jsonl.2")) << "one older file is kept";
    // Whole lines only, the newest last, and the older file holds the lines just before.
    const std::vector<std::string> newer = Names(Lines(current));
    const std::vector<std::string> before = Names(Lines(older));
    ASSERT_FALSE(newer.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(newer.back(), "event_29");
    // If the current file holds n lines it starts at event 30 - n, so the older one must end at 29
    // - n. With four lines, 26 to 29, that is event_25; a line lost at the change would break
    // this.
    EXPECT_EQ(before.back(), "event_" + std::to_string(29 - static_cast<int>(newer.size())));
}

TEST(EventFileProviderTest, StateFolderFollowsXdgStateHomeThenHome) {
    struct Case {
        const char* xdgStateHome;
        const char* home;
        std::string folder;
    };
    // A null pointer is an unset variable. A relative or empty XDG path is passed over in favour
    // of the home folder, and a relative home gives no folder at all, which the provider's check
    // reports as NoStorageFolder.
    const Case cases[] = {
        {"/xdg/state", "/home/p", "/xdg/state/deepwake"},
        {nullptr, "/home/p", "/home/p/.local/state/deepwake"},
        {"relative/state", "/home/p", "/home/p/.local/state/deepwake"},
        {"", "/home/p", "/home/p/.local/state/deepwake"},
        {nullptr, "relative-home", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << " "
                                        << (c.home ? c.home : "(unset)"));
        // Both values are passed in, so the test leaves the environment of the process alone.
        EXPECT_EQ(EventFileProvider::StateFolder(c.xdgStateHome, c.home), c.folder);
    }
}

} // namespace
} // namespace dw
