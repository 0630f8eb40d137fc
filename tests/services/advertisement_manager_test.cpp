// The advertisement manager in the real game scene, with a fake provider that reports only the events
// a test fires.
#include "content/game_fixture.h"
#include "interface/gui_manager.h"
#include "progress/save_manager.h"
#include "services/advertisement_manager.h"
#include "services/fake_ad_provider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace dw {
namespace {

using test::FakeAdProvider;

// Dereferences the instance directly, so a game with a manager must exist first; the tests call it
// after MakeRun.
AdvertisementManager& Ads() {
    return *AdvertisementManager::Instance();
}

/// The game scene with the fake as its ad provider, after its first frame (the ads have started).
struct AdScene {
    // The provider and the mode are set before the first step, because the manager starts the
    // provider and requests both ads in that frame. Events fired after construction are handled in
    // a later step.
    explicit AdScene(bool testAds = true) : run(test::MakeRun()), recorder(*run) {
        run->GetScene().MakeCurrent();
        Ads().provider = &fake;
        Ads().showTestAds = testAds;
        recorder.Step();
    }
    bool Logged(LogLevel level, const std::string& text) const {
        return run->GetScene().GetLog().Contains(level, text);
    }

    FakeAdProvider fake; // outlives the scene, as a provider of the platform would
    std::unique_ptr<SimRun> run;
    test::EventRecorder recorder;
};

TEST(AdvertisementManagerTest, StartsTheProviderAndLoadsBothAdsWithTheUnitsOfItsMode) {
    for (const bool testAds : {true, false}) {
        SCOPED_TRACE(testAds ? "test mode" : "production");
        AdScene ads(testAds);
        const AdIdentifiers& ids = Ads().identifiers;
        EXPECT_TRUE(ads.fake.pausesInBackground);
        EXPECT_EQ(ads.fake.initialised, std::vector<std::string>{ids.applicationId});
        // The video is requested before the interstitial, so the index into loads tells which kind
        // is checked.
        ASSERT_EQ(ads.fake.loads.size(), 2u);
        EXPECT_EQ(ads.fake.loads[0].kind, AdKind::RewardedVideo);
        EXPECT_EQ(ads.fake.loads[0].unitId, testAds ? ids.rewardedVideoTestUnit : ids.rewardedVideoLiveUnit);
        EXPECT_EQ(ads.fake.loads[1].kind, AdKind::Interstitial);
        EXPECT_EQ(ads.fake.loads[1].unitId, testAds ? ids.interstitialTestUnit : ids.interstitialLiveUnit);
        for (const auto& load : ads.fake.loads) {
            // The device list is copied into a vector because the provider recorded it as one and
            // the comparison needs equal types.
            EXPECT_EQ(load.testDevices,
                      std::vector<std::string>(ids.testDevices.begin(), ids.testDevices.end()));
        }
    }
}

TEST(AdvertisementManagerTest, TheAccountSettingsArePlaceholdersOfOneForm) {
    AdScene ads;
    const AdIdentifiers& ids = Ads().identifiers;
    for (const std::string* id : {&ids.applicationId, &ids.interstitialTestUnit, &ids.rewardedVideoTestUnit,
                                  &ids.interstitialLiveUnit, &ids.rewardedVideoLiveUnit}) {
        // A search that may only begin at position 0 returns 0 exactly when the text starts with
        // the prefix.
        EXPECT_EQ(id->rfind("deepwake-placeholder-", 0), 0u) << *id;
    }
    EXPECT_NE(ids.interstitialTestUnit, ids.interstitialLiveUnit);
    for (const std::string& device : ids.testDevices) {
        EXPECT_EQ(device.size(), 32u);
        // npos means that no character outside the hexadecimal digits was found.
        EXPECT_EQ(device.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos) << device;
    }
}

TEST(AdvertisementManagerTest, EachProviderEventLogsItsLine) {
    // Both lines about leaving the application begin with this run of asterisks, so it is built
    // once for the two cases.
    const std::string stars(38, '*');
    struct Case {
        AdKind kind;
        AdEventType type;
        double amount;
        std::string message;
        std::string line;
    };
    // The amount matters to the reward rows and the message to the failure rows; the others leave
    // them at zero and empty. The reward rows also show that 10.0 is written as "10" while 2.5
    // keeps its fraction.
    const Case cases[] = {
        {AdKind::Interstitial, AdEventType::Loaded, 0, "", "HandleAdLoaded event received"},
        {AdKind::Interstitial, AdEventType::FailedToLoad, 0, "no fill",
         "HandleFailedToReceiveAd event received with message: no fill"},
        {AdKind::Interstitial, AdEventType::Opening, 0, "", "HandleAdOpened event received"},
        {AdKind::Interstitial, AdEventType::Closed, 0, "", "HandleAdClosed event received"},
        {AdKind::Interstitial, AdEventType::LeavingApplication, 0, "",
         stars + " HandleAdLeavingApplication event received"},
        {AdKind::RewardedVideo, AdEventType::Loaded, 0, "", "HandleRewardBasedVideoLoaded event received"},
        {AdKind::RewardedVideo, AdEventType::FailedToLoad, 0, "timeout",
         "HandleRewardBasedVideoFailedToLoad event received with message: timeout"},
        {AdKind::RewardedVideo, AdEventType::Opening, 0, "", "HandleRewardBasedVideoOpened event received"},
        {AdKind::RewardedVideo, AdEventType::Started, 0, "", "HandleRewardBasedVideoStarted event received"},
        {AdKind::RewardedVideo, AdEventType::Rewarded, 10.0, "",
         "HandleRewardBasedVideoRewarded event received for 10 coins"},
        {AdKind::RewardedVideo, AdEventType::Rewarded, 2.5, "",
         "HandleRewardBasedVideoRewarded event received for 2.5 coins"},
        {AdKind::RewardedVideo, AdEventType::Closed, 0, "", "HandleRewardBasedVideoClosed event received"},
        {AdKind::RewardedVideo, AdEventType::LeavingApplication, 0, "",
         stars + " HandleRewardBasedVideoLeftApplication event received"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new scene for each case starts with a new log, so the count of one below belongs to
        // the event fired here.
        AdScene ads;
        ads.fake.Fire(c.kind, c.type, c.amount, c.message);
        // Firing only hands the event over; its line is logged when the next frame handles it.
        ads.recorder.Step();
        EXPECT_EQ(ads.run->GetScene().GetLog().CountOf(LogLevel::Info, c.line), 1u);
    }
}

TEST(AdvertisementManagerTest, ARewardPaysRoundedHalfToEvenAndABadAmountIsRefused) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        std::int32_t balance;
        double amount;
        std::int32_t after;
        bool refused;
    };
    // Halves go to the even neighbour: 2.5 pays 2 and gives 1502, while 3.5 pays 4 and gives 1504.
    // Rounding halves up would give 1503 in the first case. Sums past the largest 32-bit value
    // stop there, so kMax - 3 plus 10 gives kMax instead of overflowing. A huge but finite amount
    // is still paid this way, whereas an infinite one is refused.
    const Case cases[] = {
        {"ten coins", 1500, 10.0, 1510, false},
        {"a half rounds to the even neighbour below", 1500, 2.5, 1502, false},
        {"a half rounds to the even neighbour above", 1500, 3.5, 1504, false},
        {"nothing", 1500, 0.0, 1500, false},
        {"a reward beyond the balance's range saturates", 1500, 1e300, kMax, false},
        {"a near-limit balance saturates", kMax - 3, 10.0, kMax, false},
        {"a negative reward", 1500, -5.0, 1500, true},
        {"not a number", 1500, std::nan(""), 1500, true},
        {"infinite", 1500, std::numeric_limits<double>::infinity(), 1500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdScene ads;
        SaveManager::SetCoins(c.balance);
        ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Rewarded, c.amount);
        ads.recorder.Step();
        EXPECT_EQ(SaveManager::GetCoins(), c.after);
        // A reward of zero counts as paid: it emits rewardPaid although the balance stays the
        // same.
        EXPECT_EQ(ads.recorder.Count("rewardPaid"), c.refused ? 0u : 1u);
        EXPECT_EQ(ads.recorder.Count("rewardRefused"), c.refused ? 1u : 0u);
        EXPECT_EQ(ads.Logged(LogLevel::Warning, "refused"), c.refused);
    }
}

TEST(AdvertisementManagerTest, APaidRewardIsSentToTheAnalyticsAndARefusedOneIsNot) {
    for (const double amount : {10.0, -1.0}) {
        SCOPED_TRACE(amount);
        AdScene ads;
        // The simulator's analytics are ready from frame 60 on; events asked for earlier are dropped.
        ads.recorder.Step(70);
        ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Rewarded, amount);
        ads.recorder.Step();
        // The 70 frames have passed the point where analytics are ready, so a missing event for -1
        // comes from the refusal and not from being too early.
        EXPECT_EQ(ads.recorder.Count("analyticsEvent", "reward_from_ad"), amount > 0.0 ? 1u : 0u);
    }
}

TEST(AdvertisementManagerTest, ReloadingTheVideoKeepsOneAttachmentOfItsHandlersSoARewardPaysOnce) {
    AdScene ads;
    // Each close makes the manager load the next video, and the step between the closes lets it
    // handle one before the next arrives.
    for (int reload = 0; reload < 4; ++reload) {
        ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Closed);
        ads.recorder.Step();
    }
    EXPECT_EQ(ads.fake.loads.size(), 2u + 4u) << "every close loads the next video";
    // The video object is shared by the loads. If each load attached the handlers again, there
    // would be five attachments and the reward of 25 below would pay 125.
    EXPECT_EQ(ads.fake.video.attached.size(), 1u);
    const std::int32_t before = SaveManager::GetCoins();
    ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Rewarded, 25.0);
    ads.recorder.Step();
    EXPECT_EQ(SaveManager::GetCoins(), before + 25);
}

TEST(AdvertisementManagerTest, ClosingTheVideoRefreshesTheShopTwoSecondsLaterPaidOrNot) {
    for (const bool paid : {true, false}) {
        SCOPED_TRACE(paid ? "paid" : "closed early");
        AdScene ads;
        GUIManager& gui = *GUIManager::Instance();
        TextLabel& balance = *gui.shopTexts[ShopItemIndex::kBalanceText];
        // A marker that no balance can produce, so the test can tell when the text is rewritten.
        balance.text = "stale";
        if (paid) {
            ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Rewarded, 50.0);
        }
        ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Closed);
        // The close is handled in the first of these frames. After 119 frames, just under 2 s, the
        // text must be unchanged; after 121 it must be new.
        ads.recorder.Step(119);
        EXPECT_EQ(balance.text, "stale") << "the texts wait 2 s";
        ads.recorder.Step(2);
        EXPECT_EQ(balance.text, std::to_string(SaveManager::GetCoins()));
        // The scene starts with 1500 coins, so the reward of 50 gives 1550 and an early close
        // leaves 1500.
        EXPECT_EQ(SaveManager::GetCoins(), paid ? 1550 : 1500);
    }
}

TEST(AdvertisementManagerTest, ClosingTheInterstitialReplacesItAndRestartsTheRun) {
    AdScene ads;
    ASSERT_TRUE(QuickStart(ads.run->GetScene()));
    // The run has to reach its start position before the pause button is tapped.
    ASSERT_TRUE(test::StepUntilEvent(ads.recorder, "moveToStartDone", 120));
    test::Tap(*ads.run, ads.recorder, "PauseShowButton");
    const AdProvider::InterstitialId first = ads.fake.Current();
    // Tells the fake that this interstitial is ready; without it Retry would have no ad to show
    // and the restart would not wait for one.
    ads.fake.loadedInterstitial = first;
    test::Tap(*ads.run, ads.recorder, "Retry");
    EXPECT_EQ(ads.fake.shownInterstitials, std::vector<AdProvider::InterstitialId>{first});
    ads.recorder.Step(60);
    EXPECT_EQ(ads.recorder.Count("restart"), 0u) << "the run restarts when the interstitial closes";

    ads.fake.Fire(AdKind::Interstitial, AdEventType::Closed);
    ASSERT_TRUE(test::StepUntilEvent(ads.recorder, "restart", 60));
    EXPECT_TRUE(ads.Logged(LogLevel::Info, "Game restarted after ads."));
    EXPECT_EQ(ads.fake.destroyed, std::vector<AdProvider::InterstitialId>{first});
    // Ids count upwards, so the next one shows that exactly one new interstitial was made.
    EXPECT_EQ(Ads().interstitial, first + 1);
    EXPECT_EQ(ads.fake.loads.back().kind, AdKind::Interstitial);
    // The flag would be set if the manager destroyed the ad while the fake was still inside the
    // call that reports its closing.
    EXPECT_FALSE(ads.fake.destroyedWhileReporting) << "an ad is never released inside its own report";
}

TEST(AdvertisementManagerTest, EventsOfAReplacedInterstitialAreDropped) {
    AdScene ads;
    ads.fake.Fire(AdKind::Interstitial, AdEventType::Closed);
    ads.recorder.Step();
    // The interstitial made at the start had id 1; closing it has put id 2 in its place.
    ASSERT_EQ(Ads().interstitial, 2u);
    // A late report of the first interstitial, on handlers it kept.
    AdEvent late;
    late.kind = AdKind::Interstitial;
    late.type = AdEventType::Closed;
    late.ad = 1;
    // Posts straight to the handlers of the first interstitial, so the event still carries id 1
    // while the manager holds id 2. The handlers are kept weakly, hence the lock.
    ads.fake.interstitialHandlers.front().second.lock()->Post(late);
    ads.recorder.Step();
    // One line stands for the genuine close; a second would mean that the late one was handled
    // too.
    EXPECT_EQ(ads.run->GetScene().GetLog().CountOf(LogLevel::Info, "HandleAdClosed event received"), 1u);
    EXPECT_EQ(Ads().interstitial, 2u);
}

TEST(AdvertisementManagerTest, AFailedLoadIsTriedAgainAfterADelayThatDoublesUpToACap) {
    // The delay is two to the power of the failures in seconds: 2, 4, 8, 16, 32. The sixth would
    // be 64 and is cut to 60, as are later ones.
    const double expected[] = {2, 4, 8, 16, 32, 60, 60};
    for (std::int32_t failures = 1; failures <= 7; ++failures) {
        EXPECT_EQ(AdvertisementManager::RetryDelaySec(failures), expected[failures - 1]) << failures;
    }
    for (const AdKind kind : {AdKind::Interstitial, AdKind::RewardedVideo}) {
        SCOPED_TRACE(kind == AdKind::Interstitial ? "interstitial" : "rewarded video");
        AdScene ads;
        // Counts one kind, because the start has already loaded an ad of each and the other kind
        // must not blur the comparison.
        const auto loadsOfKind = [&] {
            std::size_t count = 0;
            for (const auto& load : ads.fake.loads) {
                count += load.kind == kind ? 1 : 0;
            }
            return count;
        };
        // Three failures in a row: tries after 2 s, then 4 s more; a load resets the count.
        for (const double delay : {2.0, 4.0}) {
            const std::size_t before = loadsOfKind();
            ads.fake.Fire(kind, AdEventType::FailedToLoad, 0.0, "no fill");
            // For 2 s this is 119 frames and for 4 s it is 239, one short of the delay; the two
            // frames after it carry the clock past it.
            ads.recorder.Step(static_cast<std::uint64_t>(delay * 60.0) - 1);
            EXPECT_EQ(loadsOfKind(), before) << "too early";
            ads.recorder.Step(2);
            EXPECT_EQ(loadsOfKind(), before + 1) << "tried again after " << delay << " s";
        }
        ads.fake.Fire(kind, AdEventType::Loaded);
        // Fired in the same frame as the load and handled after it, so the count is back at zero
        // when this failure arrives.
        ads.fake.Fire(kind, AdEventType::FailedToLoad, 0.0, "no fill");
        ads.recorder.Step();
        const std::vector<test::SeenEvent>& seen = ads.recorder.Seen();
        // Searches from the end, since the two earlier failures have left events of the same name.
        const auto last =
            std::find_if(seen.rbegin(), seen.rend(), [](const auto& e) { return e.ev == "adFailed"; });
        ASSERT_NE(last, seen.rend());
        // The value is the delay until the next try. Without the reset this would be the third
        // failure in a row and the value 8.
        EXPECT_EQ(last->value, 2.0) << "a load in between starts the delays over";
    }
}

TEST(AdvertisementManagerTest, ShowingAnAdThatIsNotReady) {
    AdScene ads;
    SceneObject& notice = *Ads().noVideoNotice;
    EXPECT_FALSE(Ads().ShowAds()) << "no interstitial loaded";
    EXPECT_TRUE(ads.fake.shownInterstitials.empty());
    EXPECT_FALSE(Ads().WatchAds()) << "no video loaded";
    EXPECT_EQ(ads.fake.video.shows, 0);
    EXPECT_TRUE(notice.ActiveSelf()) << "the player is told";
    // The notice is still up after 119 frames and gone after 121, which brackets its 2 s.
    ads.recorder.Step(119);
    EXPECT_TRUE(notice.ActiveSelf());
    ads.recorder.Step(2);
    EXPECT_FALSE(notice.ActiveSelf()) << "for 2 s";

    ads.fake.video.loaded = true;
    EXPECT_TRUE(Ads().WatchAds());
    // Returns true as the first press did, but the fake still counts a single show.
    EXPECT_TRUE(Ads().WatchAds()) << "a second press while it shows keeps the one on its way";
    EXPECT_EQ(ads.fake.video.shows, 1);
    EXPECT_TRUE(Ads().IsShowingAd());
    // A video that fails to show ends the showing state, brings the notice back and is requested
    // again.
    ads.fake.Fire(AdKind::RewardedVideo, AdEventType::FailedToShow, 0.0, "broken");
    ads.recorder.Step();
    EXPECT_FALSE(Ads().IsShowingAd());
    EXPECT_TRUE(ads.Logged(LogLevel::Warning, "The rewarded video could not be shown: broken"));
    EXPECT_TRUE(notice.ActiveSelf());
    EXPECT_EQ(ads.fake.loads.back().kind, AdKind::RewardedVideo) << "a video that failed to show is reloaded";
}

TEST(AdvertisementManagerTest, EventsReportedOnAnotherThreadAreHandledInTheNextFrame) {
    AdScene ads;
    const std::int32_t before = SaveManager::GetCoins();
    std::thread reporter([&ads] {
        ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Rewarded, 40.0);
        ads.fake.Fire(AdKind::RewardedVideo, AdEventType::Closed);
        ads.fake.Fire(AdKind::Interstitial, AdEventType::Loaded);
    });
    // Joining first means that the three events have been handed over and that no other thread is
    // running when the balance is read.
    reporter.join();
    EXPECT_EQ(SaveManager::GetCoins(), before) << "nothing is done on the reporting thread";
    ads.recorder.Step();
    // A single frame handles the three waiting events: the reward, the close of the video and the
    // loaded interstitial.
    EXPECT_EQ(SaveManager::GetCoins(), before + 40);
    EXPECT_EQ(ads.recorder.Count("adClosed", "rewardedVideo"), 1u);
    EXPECT_EQ(ads.recorder.Count("adLoaded", "interstitial"), 1u);
}

TEST(AdvertisementManagerTest, AProviderThatOutlivesTheGameReportsIntoNothing) {
    // Declared outside the block below, so it is still there after the run has been destroyed at
    // the block's end.
    FakeAdProvider fake;
    {
        auto run = test::MakeRun();
        run->GetScene().MakeCurrent();
        Ads().provider = &fake;
        run->Step();
    }
    // The game is gone; its handlers are still attached to the provider's shared video.
    ASSERT_EQ(fake.video.attached.size(), 1u);
    fake.Fire(AdKind::RewardedVideo, AdEventType::Rewarded, 10.0);
    fake.Fire(AdKind::Interstitial, AdEventType::Closed);
    // The provider holds the handlers weakly. They go away with the game, so the two events above
    // find nobody to receive them.
    EXPECT_TRUE(fake.video.attached.front().expired());
}

TEST(AdvertisementManagerTest, ASecondManagerWarnsAndLeavesTheFirstInCharge) {
    auto run = test::MakeRun();
    run->GetScene().MakeCurrent();
    FakeAdProvider fake;
    FakeAdProvider second;
    Ads().provider = &fake;
    // Added before the first step, so both managers start in the same frame and the test shows
    // which one takes charge.
    auto& duplicate = run->GetScene().CreateObject("Ads2", "Manager").AddComponent<AdvertisementManager>();
    duplicate.provider = &second;
    run->Step();
    EXPECT_TRUE(
        run->GetScene().GetLog().Contains(LogLevel::Warning, "There are more than one AdvertisementManager"));
    EXPECT_EQ(AdvertisementManager::Instances(), 2);
    EXPECT_NE(AdvertisementManager::Instance(), &duplicate);
    EXPECT_TRUE(second.initialised.empty()) << "the second one starts no ads";
    // Ends the game while both providers still exist. They are declared after run, so at the end
    // of the scope they would otherwise be destroyed before it.
    run.reset();
}

TEST(AdvertisementManagerTest, DoubleTextIsTheShortestThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // The text has just enough digits to give the same double again, so 0.1 stays "0.1" rather
    // than showing its full binary expansion. Whole numbers carry no decimal point, 1e21 uses an
    // exponent, and the values that are not finite are written as words.
    const Case cases[] = {{10.0, "10"},
                          {2.5, "2.5"},
                          {0.1, "0.1"},
                          {-3.0, "-3"},
                          {1e21, "1e+21"},
                          {std::nan(""), "NaN"},
                          {-std::numeric_limits<double>::infinity(), "-Infinity"}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdvertisementManager::DoubleText(c.value), c.text);
    }
}

} // namespace
} // namespace dw
