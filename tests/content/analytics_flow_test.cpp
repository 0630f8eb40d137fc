// Analytics in the real game scene: what the shop and the about panel send, and when.
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "platform/preferences.h"
#include "platform/temp_folder.h"
#include "progress/mission_manager.h"
#include "services/kestrune_event_manager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

using test::Tap;

/// Opens the shop from the bare main menu.
void OpenShop(SimRun& run, test::EventRecorder& recorder) {
    // Each Tap returns once clicks count again (or after 120 more frames), so the second press
    // does not land in the slide started by the first.
    Tap(run, recorder, "MainArrow");
    Tap(run, recorder, "Shop");
}

// Looks the label up through the singleton on each call, so it reads the GUI of the run alive at
// that moment; the reference must not outlive that run.
const std::string& AnalyticsButton() {
    return GUIManager::Instance()->analyticsSetting->text;
}

TEST(AnalyticsFlowTest, APurchaseBeforeTheCheckSucceedsSendsNothingAndOneAfterItSendsItsEvent) {
    SimOptions options = test::TestOptions();
    // Late enough for five frames and three taps to fit in front of it, which the frame check
    // further down confirms.
    options.analyticsReadyFrame = 150;
    auto run = test::MakeRun(options);
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    OpenShop(*run, recorder);
    Tap(*run, recorder, "BuySpeed");
    ASSERT_EQ(recorder.Count("purchase"), 1u);
    // A tap can take from 2 to 122 frames, so slower menu slides could push the purchase past the
    // check and void the test.
    ASSERT_LT(run->Frame(), 150u);
    EXPECT_TRUE(run->Analytics()->Events().empty()) << "dropped, not queued";

    // Steps exactly up to frame 150: from frame 90 that is 60 steps. The count is unsigned, so the
    // assertion above also keeps it from wrapping round.
    recorder.Step(150 - run->Frame());
    ASSERT_EQ(recorder.Frames("analyticsReady"), (std::vector<std::uint64_t>{150}));
    Tap(*run, recorder, "BuyShield");
    // Two purchases but a single spend event: the one made before frame 150 is not sent later.
    EXPECT_EQ(run->Analytics()->Events(),
              (std::vector<std::string>{"first_open", "session_start", "spend_virtual_currency"}));
    EXPECT_EQ(recorder.Count("analyticsEvent", "spend_virtual_currency"), 1u);
}

TEST(AnalyticsFlowTest, ACompletedMissionAndABankedRunSendTheirEvents) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    // Recording has to be on before the mission completes, or its event would be dropped as in the
    // test above.
    recorder.Step(SimOptions::kDefaultAnalyticsReadyFrame);
    test::StartRunning(*run, true);
    // The first mission of a new player: travel 250 m in one run.
    MissionManager::Instance()->DistanceEvent(250);
    // Called directly in place of a crash and the wait for the end screen.
    GUIManager::Instance()->ShowEnd();
    recorder.Step();
    EXPECT_EQ(run->Analytics()->Events(),
              (std::vector<std::string>{"first_open", "session_start", "level_up", "earn_virtual_currency"}));
}

TEST(AnalyticsFlowTest, TheAboutPanelSwitchesRecordingOffForThisAndLaterLaunches) {
    TempFolder prefs;
    SimOptions options = test::TestOptions();
    // Both launches share this folder, which is how the choice made in the first reaches the
    // second.
    options.prefsDir = prefs.Path();
    {
        auto run = test::MakeRun(options);
        test::EventRecorder recorder(*run);
        recorder.Step(options.analyticsReadyFrame);
        Tap(*run, recorder, "MainArrow");
        Tap(*run, recorder, "AboutUs");
        EXPECT_EQ(AnalyticsButton(), "ANALYTICS: ON");
        Tap(*run, recorder, "AnalyticsToggle");
        EXPECT_EQ(AnalyticsButton(), "ANALYTICS: OFF");
        Tap(*run, recorder, "BackAbout");
        Tap(*run, recorder, "Shop");
        Tap(*run, recorder, "BuySpeed");
        EXPECT_EQ(run->Analytics()->Events(), (std::vector<std::string>{"first_open", "session_start"}));
    }
    auto run = test::MakeRun(options);
    test::EventRecorder recorder(*run);
    // Twice the usual wait, so a check that still ran would have shown up by now.
    recorder.Step(2 * options.analyticsReadyFrame);
    EXPECT_EQ(recorder.Count("analyticsReady"), 0u) << "no check runs while the player forbids it";
    Tap(*run, recorder, "MainArrow");
    Tap(*run, recorder, "AboutUs");
    EXPECT_EQ(AnalyticsButton(), "ANALYTICS: OFF");
    Tap(*run, recorder, "AnalyticsToggle");
    recorder.Step(2);
    EXPECT_EQ(AnalyticsButton(), "ANALYTICS: ON");
    EXPECT_EQ(run->Analytics()->Events(), (std::vector<std::string>{"session_start"}))
        << "switched on again, the check runs; first_open was sent by the first launch";
}

TEST(AnalyticsFlowTest, WithoutAnalyticsTheAboutPanelSaysSoAndTheSettingStays) {
    TempFolder prefs;
    SimOptions options = test::TestOptions();
    options.prefsDir = prefs.Path();
    options.noAnalytics = true;
    {
        auto run = test::MakeRun(options);
        test::EventRecorder recorder(*run);
        recorder.Step(5);
        Tap(*run, recorder, "MainArrow");
        Tap(*run, recorder, "AboutUs");
        EXPECT_EQ(AnalyticsButton(), "ANALYTICS: OFF");
        // Tap itself asserts that the press was registered, so the unchanged label means the press
        // was handled without switching anything on.
        Tap(*run, recorder, "AnalyticsToggle");
        EXPECT_EQ(AnalyticsButton(), "ANALYTICS: OFF");
        EXPECT_TRUE(run->GetScene().GetLog().Contains(LogLevel::Info, "Analytics is off for this launch"));
        EXPECT_EQ(run->Analytics(), nullptr);
    }
    Log log;
    // Opened after the run has ended, from the folder alone: no key means the refused toggle
    // stored no choice for later launches.
    EXPECT_FALSE(Preferences(log, prefs.Path()).HasKey(KestruneEventManager::kSettingKey));
}

} // namespace
} // namespace dw
