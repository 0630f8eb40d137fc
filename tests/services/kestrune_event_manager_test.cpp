/*
 * Tests when analytics events reach a provider: after its dependency check has succeeded, and
 * while the player allows it. The tests build a scene holding the manager, step frames by hand,
 * and look at what the provider received, the scene's events, its log or the stored preferences.
 * One kind of provider answers from its own thread when released, so frames can run before, during
 * and after the check; the other is advanced with BeforeFrame ahead of a step. A provider is
 * declared before its scene, so it outlives the manager that points at it.
 */
#include "apps/sim/sim_analytics_provider.h"
#include "backend/headless/headless_backend.h"
#include "platform/analytics_provider.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"
#include "services/kestrune_event_manager.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dw {
namespace {

/// A provider whose dependency check answers from a thread of its own once the test releases it, as
/// a real provider's continuation may. Events are logged on the frame thread and kept.
class ThreadedProvider : public AnalyticsProvider {
  public:
    explicit ThreadedProvider(AnalyticsStatus answer) : answer_(answer) {}
    // The worker waits until it is released, and destroying a joinable std::thread ends the
    // process, so the check is released and joined here even when a test stops early at a failed
    // ASSERT.
    ~ThreadedProvider() override { Finish(); }

    void CheckAndFixDependenciesAsync(CheckDone done) override {
        ++checks;
        // The future is taken on the calling thread, before the worker starts, so Release never
        // touches a promise the worker is still setting up. A promise gives out its future once,
        // so a provider serves a single check; a second would throw.
        worker_ = std::thread([this, done = std::move(done), released = release_.get_future()]() mutable {
            released.wait();
            done(answer_);
        });
    }
    void LogEvent(std::string_view name) override { events.emplace_back(name); }

    /// Lets the check answer, without waiting for it.
    void Release() {
        // Setting a promise twice throws, so the flag lets a test call Release and later Finish,
        // which the destructor then repeats.
        if (!released_) {
            released_ = true;
            release_.set_value();
        }
    }
    /// Lets the check answer and waits until it has.
    void Finish() {
        Release();
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    int checks = 0;
    std::vector<std::string> events;

  private:
    AnalyticsStatus answer_;
    std::promise<void> release_;
    bool released_ = false;
    std::thread worker_;
};

/// A scene with only the analytics manager, sending to `provider`.
struct AnalyticsScene {
    // Members are built in declaration order: the scene must come first because the runner and the
    // manager both refer to it. The provider is set before any frame runs, since the first step
    // starts the check.
    AnalyticsScene(const std::string& folder, AnalyticsProvider* provider)
        : scene(SceneConfig{1, folder}), runner(scene),
          analytics(scene.CreateObject("KestruneEventManager").AddComponent<KestruneEventManager>()) {
        analytics.provider = provider;
    }

    /// Every send operation once.
    void SendAll() {
        analytics.SendFirstOpenEvent();
        analytics.SendSessionStart();
        analytics.SendEarnVirtualCurrency();
        analytics.SendSpendVirtualCurrency();
        analytics.SendLevelUp();
        analytics.SendCustomEvent("reward_from_ad");
    }
    /// This frame's events named `ev`, by their names.
    std::vector<std::string> Events(std::string_view ev) {
        // Only the current frame is searched, so a test must look before its next Step.
        std::vector<std::string> names;
        for (const GameEvent& event : scene.Events().Frame()) {
            if (event.ev == ev) {
                names.emplace_back(event.name);
            }
        }
        return names;
    }

    Scene scene;
    HeadlessRunner runner;
    KestruneEventManager& analytics;
};

const std::vector<std::string> kEverySend = {
    "first_open", "session_start", "earn_virtual_currency", "spend_virtual_currency",
    "level_up",   "reward_from_ad"};

TEST(KestruneEventManagerTest, EventsBeforeTheCheckSucceedsOnItsThreadAreDroppedAndLaterOnesSent) {
    TempFolder folder;
    ThreadedProvider provider(AnalyticsStatus::Available);
    AnalyticsScene s(folder.Path(), &provider);
    s.runner.Step();
    ASSERT_EQ(provider.checks, 1) << "the check starts with the scene";
    s.runner.RunFrames(3);
    s.SendAll();
    EXPECT_TRUE(provider.events.empty()) << "nothing is sent before the check succeeds";
    EXPECT_TRUE(s.Events("analyticsEvent").empty());
    EXPECT_EQ(s.scene.GetLog().Count(), 0u) << "a dropped event leaves no line";

    // The continuation sets the flag on the provider's thread while frames run.
    provider.Release();
    // The ready event is visible only in the frame that raised it, so the condition is tried frame
    // by frame instead of once at the end.
    ASSERT_TRUE(s.runner.RunUntil([&] { return !s.Events("analyticsReady").empty(); }, 100000000));
    EXPECT_TRUE(s.analytics.IsReady());
    EXPECT_EQ(provider.events, (std::vector<std::string>{"first_open", "session_start"}))
        << "becoming ready opens the session";
    // A new frame leaves behind the session_start sent on becoming ready, so the one expected
    // below comes from SendAll alone.
    s.runner.Step();
    s.SendAll();
    EXPECT_EQ(s.Events("analyticsEvent"),
              (std::vector<std::string>{"session_start", "earn_virtual_currency", "spend_virtual_currency",
                                        "level_up", "reward_from_ad"}))
        << "first_open goes once per installation";
    // Two events from becoming ready plus five from SendAll, whose first_open is held back.
    EXPECT_EQ(provider.events.size(), 7u);
    provider.Finish();
}

TEST(KestruneEventManagerTest, AFailedCheckIsLoggedOnceWithItsStatusAndDropsEveryEvent) {
    TempFolder folder;
    ThreadedProvider provider(AnalyticsStatus::StorageNotWritable);
    AnalyticsScene s(folder.Path(), &provider);
    s.runner.Step();
    provider.Release();
    const std::string error = "Could not resolve all Kestrune dependencies: StorageNotWritable";
    ASSERT_TRUE(
        s.runner.RunUntil([&] { return s.scene.GetLog().Contains(LogLevel::Error, error); }, 100000000));
    // Further frames would show the error being logged again, or a late change to ready.
    s.runner.RunFrames(5);
    s.SendAll();
    EXPECT_EQ(s.scene.GetLog().CountOf(LogLevel::Error, error), 1u);
    EXPECT_FALSE(s.analytics.IsReady());
    EXPECT_TRUE(provider.events.empty());
    provider.Finish();
}

TEST(KestruneEventManagerTest, ACheckAnsweringAfterTheSceneHasGoneHarmsNothing) {
    TempFolder folder;
    ThreadedProvider provider(AnalyticsStatus::Available);
    {
        // The scene goes while the worker still waits, so Finish below runs the manager's
        // continuation with no manager left.
        AnalyticsScene s(folder.Path(), &provider);
        s.runner.Step();
    }
    provider.Finish();
    EXPECT_EQ(provider.checks, 1);
}

TEST(KestruneEventManagerTest, FirstOpenIsSentOncePerInstallation) {
    struct Case {
        bool keyStored;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {false, {"first_open", "session_start"}},
        {true, {"session_start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyStored ? "first_open stored" : "fresh store");
        TempFolder folder;
        {
            SimAnalyticsProvider provider(1);
            AnalyticsScene s(folder.Path(), &provider);
            if (c.keyStored) {
                // Stored before the first step, so the manager finds the key when it starts.
                s.scene.Prefs().SetInt("first_open", 1);
                s.scene.Prefs().Save();
            }
            provider.BeforeFrame(1);
            s.runner.Step();
            provider.BeforeFrame(2);
            s.runner.Step();
            // Adds nothing in either case: the key is stored by now, whether by the test or by the
            // first send.
            s.analytics.SendFirstOpenEvent();
            EXPECT_EQ(provider.Events(), c.events);
        }
        Log log;
        EXPECT_EQ(Preferences(log, folder.Path()).GetInt("first_open"), 1) << "saved at once";
    }
}

TEST(KestruneEventManagerTest, ThePlayersSettingStopsEventsAndIsSaved) {
    TempFolder folder;
    {
        SimAnalyticsProvider provider(1);
        AnalyticsScene s(folder.Path(), &provider);
        s.scene.Prefs().SetInt(KestruneEventManager::kSettingKey, 0);
        s.runner.Step();
        provider.BeforeFrame(2);
        s.runner.Step();
        s.SendAll();
        EXPECT_FALSE(s.analytics.IsReady()) << "no check runs while the player forbids analytics";
        EXPECT_FALSE(s.analytics.IsRecording());

        // Allowing analytics again lets the check run, and becoming ready sends first_open and
        // session_start. With the one level_up that makes three events; the SendAll calls before
        // and after, both made while forbidden, add none.
        s.analytics.SetAllowed(true);
        provider.BeforeFrame(3);
        s.runner.Step();
        s.analytics.SendLevelUp();
        s.analytics.SetAllowed(false);
        s.SendAll();
        EXPECT_EQ(provider.Events(), (std::vector<std::string>{"first_open", "session_start", "level_up"}));
    }
    Log log;
    // The default of 1 differs from the expected 0, so a setting that was never saved fails here.
    EXPECT_EQ(Preferences(log, folder.Path()).GetInt(std::string(KestruneEventManager::kSettingKey), 1), 0);
}

TEST(KestruneEventManagerTest, WithoutAProviderNothingIsSent) {
    TempFolder folder;
    AnalyticsScene s(folder.Path(), nullptr);
    s.runner.RunFrames(3);
    // Permission alone is not enough: with no provider there is nothing to run the check or record
    // to.
    s.analytics.SetAllowed(true);
    s.SendAll();
    EXPECT_FALSE(s.analytics.IsRecording());
    EXPECT_FALSE(s.analytics.IsReady());
    EXPECT_TRUE(s.Events("analyticsEvent").empty());
}

TEST(KestruneEventManagerTest, SecondManagerLogsItsWarning) {
    TempFolder folder;
    AnalyticsScene s(folder.Path(), nullptr);
    s.scene.CreateObject("Second").AddComponent<KestruneEventManager>();
    s.runner.Step();
    // The first manager stays the instance; the second only causes the warning.
    EXPECT_EQ(KestruneEventManager::Instance(), &s.analytics);
    EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, "There are more than one KestruneEventManager"));
}

} // namespace
} // namespace dw
