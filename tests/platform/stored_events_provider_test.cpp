/*
 * Tests a provider that records analytics events as JSON lines in a key-value text storage, here
 * an in-memory fake that can be switched off or run out of room. Each test first runs the
 * provider's dependency check, then logs events and reads the stored texts straight from the
 * fake's map. Newest events sit under one key and the lines just before them under a second, so
 * the tests can follow what is kept, moved or dropped. Faults come out through the provider's
 * reports, which a helper turns into plain text to compare.
 */
#include "platform/log.h"
#include "platform/stored_events_provider.h"
#include "platform/text_storage.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace dw {
namespace {

/// Keeps texts in memory, as the browser's local storage does: it can be switched off, and it refuses a
/// write that would take all it holds past its capacity.
class FakeStorage final : public TextStorage {
  public:
    std::map<std::string, std::string> texts;
    bool switchedOff = false;
    // Checked only when writing: lowering it below what is already held removes nothing, but later
    // writes can fail.
    std::size_t capacityBytes = std::numeric_limits<std::size_t>::max();

    std::string Describe() const override { return "the fake storage"; }
    std::optional<std::string> Read(const std::string& key, std::string& problem) override {
        if (switchedOff) {
            problem = "SecurityError: switched off";
            return std::nullopt;
        }
        const auto it = texts.find(key);
        // A missing key gives no text and leaves `problem` alone, which sets it apart from a
        // storage that is switched off.
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Write(const std::string& key, const std::string& text, std::string& problem) override {
        if (switchedOff) {
            problem = "SecurityError: switched off";
            return false;
        }
        std::size_t held = key.size() + text.size();
        for (const auto& [otherKey, otherText] : texts) {
            // The text being replaced does not count: writing 20 bytes over 10 under a one-byte
            // key needs 21 bytes, not 32.
            held += otherKey == key ? 0 : otherKey.size() + otherText.size();
        }
        if (held > capacityBytes) {
            problem = "QuotaExceededError: full";
            return false;
        }
        texts[key] = text;
        return true;
    }
    void Remove(const std::string& key) override { texts.erase(key); }
};

StoredEventsSettings Settings(std::size_t maxBytes = 64 * 1024) {
    StoredEventsSettings settings;
    settings.maxBytes = maxBytes;
    // A fixed clock, 2025-01-31T12:00:00.250Z in milliseconds since 1970, so that tests can
    // compare whole lines.
    settings.nowMs = [] { return std::int64_t{1738324800250}; };
    settings.sessionId = "session-1";
    return settings;
}

AnalyticsStatus Check(StoredEventsProvider& provider) {
    // Starts as a status that no test here expects, so a callback that never runs cannot pass for
    // an answer.
    AnalyticsStatus answer = AnalyticsStatus::NoStorageFolder;
    bool answered = false;
    // The callback writes to this function's locals by reference, so it must not run after Check
    // returns.
    provider.CheckAndFixDependenciesAsync([&](AnalyticsStatus status) {
        answer = status;
        answered = true;
    });
    EXPECT_TRUE(answered) << "the storage answers at once, so the check reports before it returns";
    return answer;
}

std::vector<std::string> Names(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Parsing throws on a line that was cut, so this also checks that the text holds whole
        // lines only.
        names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    }
    return names;
}

// Gives one "level: text" line per report, or an empty string when the provider has nothing to
// tell.
std::string Reports(StoredEventsProvider& provider) {
    Log log;
    provider.TakeReports(log);
    std::string text;
    for (const LogLine& line : log.Lines()) {
        text += std::string(LogLevelName(line.level)) + ": " + line.text + "\n";
    }
    return text;
}

TEST(StoredEventsProviderTest, AddsOneJsonLinePerEventToWhatEarlierLaunchesKept) {
    FakeStorage storage;
    {
        // The inner scope ends this provider as a launch would end, while the storage lives on for
        // the next one.
        StoredEventsProvider provider(storage, Settings());
        ASSERT_EQ(Check(provider), AnalyticsStatus::Available);
        provider.LogEvent("first_open");
        provider.LogEvent("session_start");
    }
    StoredEventsSettings later = Settings();
    later.sessionId = "session-2";
    StoredEventsProvider provider(storage, later);
    ASSERT_EQ(Check(provider), AnalyticsStatus::Available);
    provider.LogEvent("level_up");
    const std::string& text = storage.texts.at("deepwake.events");
    EXPECT_EQ(Names(text), (std::vector<std::string>{"first_open", "session_start", "level_up"}));
    EXPECT_NE(
        text.find(R"({"name":"level_up","timestamp":"2025-01-31T12:00:00.250Z","session":"session-2"})"),
        std::string::npos)
        << text;
    EXPECT_EQ(storage.texts.size(), 1u) << "the check leaves nothing behind";
    EXPECT_EQ(Reports(provider), "");
}

TEST(StoredEventsProviderTest, KeepsTheNewestEventsWithinTwiceItsSize) {
    FakeStorage storage;
    // A line here takes about 80 bytes, so the 30 events need some 2400, three times what two
    // texts of 400 can hold.
    constexpr std::size_t kLimit = 400;
    StoredEventsProvider provider(storage, Settings(kLimit));
    ASSERT_EQ(Check(provider), AnalyticsStatus::Available);
    for (int k = 0; k < 30; ++k) {
        provider.LogEvent("event_" + std::to_string(k));
    }
    const std::string& newest = storage.texts.at("deepwake.events");
    const std::string& older = storage.texts.at("deepwake.events.1");
    EXPECT_LE(newest.size(), kLimit);
    EXPECT_LE(older.size(), kLimit);
    EXPECT_EQ(storage.texts.size(), 2u) << "one older text is kept";
    // Whole lines only, the newest last, and the older text holds the lines just before.
    const std::vector<std::string> newer = Names(newest);
    const std::vector<std::string> before = Names(older);
    ASSERT_FALSE(newer.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(newer.back(), "event_29");
    // Shows that no event is lost between the texts: if the newest holds events 28 and 29, the
    // older must end with 27.
    EXPECT_EQ(before.back(), "event_" + std::to_string(29 - static_cast<int>(newer.size())));
}

TEST(StoredEventsProviderTest, StorageSwitchedOffFailsTheCheckWithAClearStatusAndRecordsNothing) {
    FakeStorage storage;
    storage.switchedOff = true;
    StoredEventsProvider provider(storage, Settings());
    EXPECT_EQ(Check(provider), AnalyticsStatus::StorageNotWritable);
    EXPECT_EQ(Reports(provider),
              "error: Analytics: cannot write the fake storage (SecurityError: switched off); "
              "nothing is recorded\n");
    // With the storage working again, an empty map shows that the provider itself holds back after
    // the failed check.
    storage.switchedOff = false;
    provider.LogEvent("session_start");
    EXPECT_TRUE(storage.texts.empty()) << "nothing is recorded after a failed check";
}

TEST(StoredEventsProviderTest, AFullStorageGivesUpTheOlderEventsFirstThenDropsWithOneWarning) {
    FakeStorage storage;
    StoredEventsProvider provider(storage, Settings(300));
    ASSERT_EQ(Check(provider), AnalyticsStatus::Available);
    for (int k = 0; k < 6; ++k) {
        provider.LogEvent("event_" + std::to_string(k));
    }
    // Six lines of about 80 bytes overflow one text of 300, so a second must exist; without it,
    // the check below that it has gone would prove nothing.
    ASSERT_EQ(storage.texts.count("deepwake.events.1"), 1u);
    // Room for the newest events alone: the older ones go to make it.
    storage.capacityBytes = 400;
    provider.LogEvent("event_6");
    EXPECT_EQ(storage.texts.count("deepwake.events.1"), 0u);
    EXPECT_EQ(Names(storage.texts.at("deepwake.events")).back(), "event_6");
    // Giving up older events to make room is not reported; only a failure to write the new event
    // is.
    EXPECT_EQ(Reports(provider), "");
    // No room at all: events are dropped, with one warning until a write succeeds again.
    storage.capacityBytes = 0;
    // At capacity 0 the key's own length is already too much, so every write fails, whatever the
    // provider removes first.
    provider.LogEvent("event_7");
    provider.LogEvent("event_8");
    EXPECT_EQ(Reports(provider),
              "warning: Analytics: cannot write the fake storage (QuotaExceededError: full); "
              "events are dropped until a write succeeds\n");
    storage.capacityBytes = std::numeric_limits<std::size_t>::max();
    // This success ends the run of failures, so the next failure counts as a new fault and gets
    // its own warning.
    provider.LogEvent("event_9");
    EXPECT_EQ(Names(storage.texts.at("deepwake.events")).back(), "event_9");
    storage.capacityBytes = 0;
    provider.LogEvent("event_10");
    EXPECT_NE(Reports(provider), "") << "a fault after a success is reported again";
}

} // namespace
} // namespace dw
