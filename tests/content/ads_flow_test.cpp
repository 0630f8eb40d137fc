// The house ads in the real game scene, worked as a player works them: "Retry" and "FREE COINS"
// pressed through the same ray cast a click takes, the cards' close buttons likewise.
#include "apps/sim/script_player.h"
#include "apps/sim/sim_error.h"
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "progress/save_manager.h"
#include "services/advertisement_manager.h"
#include "services/house_ad_provider.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace dw {
namespace {

using test::EventRecorder;
using test::Settle;
using test::StepUntilCount;
using test::StepUntilEvent;
using test::Tap;

// The text must be one that Parse accepts, as its result is dereferenced here: none, or fault
// names joined by commas.
SimOptions WithFaults(const std::string& faults) {
    SimOptions options = test::TestOptions();
    options.adFaults = *HouseAdFaults::Parse(faults);
    return options;
}

ScreenState State() {
    return LevelManager::Instance()->State();
}

/// From the main menu: a run that the submarine, left alone, ends on the hazards; then the end screen.
void PlayToTheEndScreen(SimRun& run, EventRecorder& recorder) {
    ASSERT_TRUE(QuickStart(run.GetScene()));
    // 3000 frames are 50 s at the 60 frames a second these tests count with.
    ASSERT_TRUE(StepUntilEvent(recorder, "endScreen", 3000));
    Settle(recorder);
}

/// From the bare main menu to the open shop.
void OpenShop(SimRun& run, EventRecorder& recorder) {
    Tap(run, recorder, "MainArrow");
    Tap(run, recorder, "Shop");
}

/// Presses the close button of the card that is up once it shows.
void CloseCard(SimRun& run, EventRecorder& recorder, const std::string& button) {
    // Waits for one more adClosable than already seen, so an event from an earlier card cannot
    // satisfy it. Call it before the close button shows, or the wait runs out.
    ASSERT_TRUE(StepUntilCount(recorder, "adClosable", recorder.Count("adClosable") + 1, 600));
    Tap(run, recorder, button);
}

/// The frame of the first `ev` event after `after`; 0 when there is none.
std::uint64_t FirstAfter(const EventRecorder& recorder, const std::string& ev, std::uint64_t after) {
    // Relies on Frames giving the frames in rising order. The comparison is strict, so an event in
    // the very frame of after is not taken, and a found frame is above 0, which leaves 0 free to
    // mean none.
    for (const std::uint64_t frame : recorder.Frames(ev)) {
        if (frame > after) {
            return frame;
        }
    }
    return 0;
}

/// The sum of the values of every `ev` event seen.
std::int32_t Total(const EventRecorder& recorder, const std::string& ev) {
    double total = 0.0;
    for (const test::SeenEvent& event : recorder.Seen()) {
        total += event.ev == ev ? event.value : 0.0;
    }
    return static_cast<std::int32_t>(total);
}

// Goes from the end screen through Retry once per row. With a card up, the restart waits for its
// close button; with none to show, the swap starts at once. Both ways must end in one restart and
// a running game.
TEST(AdsFlowTest, RetryGoesThroughALoadedInterstitialAndRestartsAtOnceWithoutOne) {
    struct Case {
        const char* faults;
        bool cardShown;
    };
    const Case cases[] = {{"none", true}, {"no-fill", false}, {"load-error", false}, {"show-error", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        auto run = test::MakeRun(WithFaults(c.faults));
        EventRecorder recorder(*run);
        recorder.Step(5);
        PlayToTheEndScreen(*run, recorder);
        Tap(*run, recorder, "Retry");
        // The press is already recorded when Tap returns, so its frame is read back as the zero
        // point for the timings below.
        const std::uint64_t pressed = recorder.Frames("button", "Retry").back();
        if (c.cardShown) {
            EXPECT_EQ(recorder.Count("adShown", "interstitial"), 1u);
            ASSERT_TRUE(StepUntilCount(recorder, "adClosable", 1, 600));
            EXPECT_EQ(recorder.Count("restart"), 0u) << "the card is up, the run waits";
            EXPECT_EQ(State(), ScreenState::End);
            const std::uint64_t closable = recorder.Frames("adClosable").front();
            // 3 s at 60 frames a second is 180 frames, with one frame of play either way.
            EXPECT_NEAR(static_cast<double>(closable - pressed), 180.0, 1.0)
                << "the close button shows after 3 s";
            Tap(*run, recorder, "InterstitialClose");
            const std::uint64_t closed = recorder.Frames("button", "InterstitialClose").front();
            ASSERT_TRUE(StepUntilCount(recorder, "restart", 1, 60));
            EXPECT_GT(FirstAfter(recorder, "restart", closed), 0u);
        } else {
            ASSERT_TRUE(StepUntilCount(recorder, "restart", 1, 60)) << "no ad: the run restarts at once";
            EXPECT_EQ(recorder.Count("adShown"), 0u);
            // 0.5 s is 30 frames, which leaves 10 for the steps around the swap.
            EXPECT_LE(recorder.Frames("restart").front() - pressed, 40u) << "the swap's 0.5 s, no more";
        }
        EXPECT_EQ(recorder.Count("restart"), 1u);
        ASSERT_TRUE(StepUntilEvent(recorder, "moveToStartDone", 120));
        EXPECT_EQ(State(), ScreenState::Running);
    }
}

// Opens the shop, starts a rewarded video and ends it in one of three ways: the player closes it
// early, it cuts itself short, or it pays and is then closed. Coins, event count and the shop's
// text must agree on whether 50 was added to the starting 1500.
TEST(AdsFlowTest, ARewardedClipPaysOnceAndOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        const char* faults;
        double closeAfterSec; // when the player closes the clip; 0: only after it has paid
        std::int32_t paid;
    };
    const Case cases[] = {
        {"watched to the end", "none", 0.0, 50},
        {"closed at once", "none", 0.1, 0},
        {"closed just before the end", "none", 5.9, 0},
        {"the clip cuts itself short", "close-early", 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = test::MakeRun(WithFaults(c.faults));
        EventRecorder recorder(*run);
        // The video has to be loaded before the shop asks for it; these 1.5 s give the load its
        // time.
        recorder.Step(90);
        OpenShop(*run, recorder);
        Tap(*run, recorder, "BuyAdvertisement");
        ASSERT_EQ(recorder.Count("adShown", "rewardedVideo"), 1u);
        EXPECT_TRUE(AdvertisementManager::Instance()->IsShowingAd());
        if (c.closeAfterSec > 0.0) {
            // 0.1 s gives 6 frames and 5.9 s about 354, the latter still short of the payout.
            recorder.Step(static_cast<std::uint64_t>(c.closeAfterSec * 60.0));
            Tap(*run, recorder, "VideoClose");
        } else if (!StepUntilCount(recorder, "adClosed", 1, 420)) {
            // Reached when the clip is still up after 420 frames, 7 s: a clip watched to its end
            // pays first and then waits for the player to close it.
            EXPECT_EQ(recorder.Count("rewardPaid"), 1u);
            Tap(*run, recorder, "VideoClose");
        }
        ASSERT_TRUE(StepUntilCount(recorder, "adClosed", 1, 60));
        recorder.Step(180);
        EXPECT_EQ(SaveManager::GetCoins(), 1500 + c.paid);
        EXPECT_EQ(recorder.Count("rewardPaid"), c.paid > 0 ? 1u : 0u);
        EXPECT_EQ(GUIManager::Instance()->shopTexts[ShopItemIndex::kBalanceText]->text,
                  std::to_string(1500 + c.paid))
            << "the shop shows the new balance";
        EXPECT_FALSE(AdvertisementManager::Instance()->IsShowingAd());
        EXPECT_EQ(recorder.Count("adLoaded", "rewardedVideo"), 2u) << "the next video is loaded";
    }
}

// Pauses a run, brings up the interstitial through Retry and sends input that would act on the
// game underneath, then closes the card and checks that input works again.
TEST(AdsFlowTest, TheGameUnderACardTakesNoInput) {
    auto run = test::MakeRun(WithFaults("none"));
    test::MakeSubmarineUntouchable(run->GetScene());
    EventRecorder recorder(*run);
    recorder.Step(5);
    ASSERT_TRUE(QuickStart(run->GetScene()));
    ASSERT_TRUE(StepUntilEvent(recorder, "moveToStartDone", 120));
    Tap(*run, recorder, "PauseShowButton");
    Tap(*run, recorder, "Retry");
    ASSERT_EQ(recorder.Count("adShown", "interstitial"), 1u);
    // Escape would resume the paused run, Space and a press on the water would climb; a button under
    // the card cannot be reached.
    run->Queue("key Escape\nkey Space\npress");
    recorder.Step(2);
    run->Queue("release");
    recorder.Step(2);
    EXPECT_EQ(recorder.Count("resume") + recorder.Count("climb") + recorder.Count("panelClose", "PauseMenu"),
              0u);
    // ButtonPoint looks up where a click on the button would land and throws when it cannot be
    // reached, so nothing is pressed here.
    EXPECT_THROW(ScriptPlayer::ButtonPoint(run->GetScene(), "Home", 0), SimError)
        << "Home lies under the card";
    EXPECT_THROW(ScriptPlayer::ButtonPoint(run->GetScene(), "InterstitialClose", 0), SimError)
        << "no close button before the countdown";
    CloseCard(*run, recorder, "InterstitialClose");
    ASSERT_TRUE(StepUntilCount(recorder, "restart", 1, 60));
    ASSERT_TRUE(StepUntilEvent(recorder, "moveToStartDone", 120));
    // The same press that did nothing under the card must climb now, which shows that the zero
    // above was the card's doing.
    run->Queue("press");
    recorder.Step(2);
    EXPECT_EQ(recorder.Count("climb"), 1u) << "the new run takes presses again";
}

// Takes one whole visit under each fault: shop, video, purchase, run, Retry, pause, home and a new
// run. The table says which ads get through; whatever they do, the path must stay open and the
// coins must add up.
TEST(AdsFlowTest, EveryFaultLeavesTheGamePlayable) {
    struct Case {
        const char* faults;
        bool videoShown;
        std::int32_t paid;
        bool interstitialShown;
    };
    const Case cases[] = {
        {"none", true, 50, true},
        {"no-fill", false, 0, false},
        {"load-error", false, 0, false},
        {"show-error", false, 0, false},
        {"close-early", true, 0, true},
        // Loads take 12 s: nothing is ready in the shop 1.5 s in, the interstitial is by the run's end.
        {"slow-load", false, 0, true},
        {"no-fill,load-error,show-error,close-early,slow-load", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        auto run = test::MakeRun(WithFaults(c.faults));
        EventRecorder recorder(*run);
        recorder.Step(90);
        OpenShop(*run, recorder);
        Tap(*run, recorder, "BuyAdvertisement");
        EXPECT_EQ(recorder.Count("adShown", "rewardedVideo"), c.videoShown ? 1u : 0u);
        EXPECT_EQ(AdvertisementManager::Instance()->noVideoNotice->ActiveSelf(), !c.videoShown)
            << "the player is told when there is no video";
        // The wait runs only for a shown video. With close-early the clip ends by itself within
        // it; a full clip stays up and needs the press.
        if (c.videoShown && !StepUntilCount(recorder, "adClosed", 1, 420)) {
            Tap(*run, recorder, "VideoClose");
        }
        recorder.Step(150);
        EXPECT_EQ(SaveManager::GetCoins(), 1500 + c.paid);
        Tap(*run, recorder, "BuySpeed");
        Tap(*run, recorder, "Back");
        Tap(*run, recorder, "MainArrow");

        PlayToTheEndScreen(*run, recorder);
        Tap(*run, recorder, "Retry");
        EXPECT_EQ(recorder.Count("adShown", "interstitial"), c.interstitialShown ? 1u : 0u);
        if (c.interstitialShown) {
            CloseCard(*run, recorder, "InterstitialClose");
        }
        ASSERT_TRUE(StepUntilCount(recorder, "restart", 1, 60));
        ASSERT_TRUE(StepUntilEvent(recorder, "moveToStartDone", 120));
        EXPECT_EQ(State(), ScreenState::Running);
        Tap(*run, recorder, "PauseShowButton");
        Tap(*run, recorder, "Home");
        ASSERT_TRUE(StepUntilCount(recorder, "home", 1, 60));
        recorder.Step(30);
        EXPECT_EQ(State(), ScreenState::Menu);
        EXPECT_TRUE(QuickStart(run->GetScene())) << "a new run can start";
        const auto price = GUIManager::Instance()->shopPrices[ShopItemIndex::kExtraSpeed];
        // With a paid video this is 1500 + 50 less the price of the speed item, plus every coin
        // banked. The price is read from the shop, so a new price needs no change here.
        EXPECT_EQ(SaveManager::GetCoins(), 1500 + c.paid - price + Total(recorder, "bank"));
    }
}

} // namespace
} // namespace dw
