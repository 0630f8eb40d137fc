// The interface in the real game scene, driven as a player drives it: buttons pressed through the
// same ray cast a click takes, keys, touches.
#include "apps/sim/script_player.h"
#include "apps/sim/sim_error.h"
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "interface/input_manager.h"
#include "interface/quick_start.h"
#include "level/power_up_main.h"
#include "platform/temp_folder.h"
#include "progress/save_manager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

// Drives the whole game scene frame by frame through a simulated run, feeding it named button
// taps, queued script commands, keys and raw touches, then checks what the player would see and
// keep. The outcome is read in two ways: from the global managers for screen state, menus, coins
// and stock, and from an event recorder that counts what happened and at which frame. Because the
// managers are global, tests that need two runs end the first before making the second. Most waits
// are bounded by a number of frames, so a missing event fails the test instead of hanging it.
GUIManager& Gui() {
    return *GUIManager::Instance();
}

using test::Settle;
using test::StepUntilCount;
using test::StepUntilEvent;
using test::Tap;

/// A mine meets the submarine in the next frame.
void Crash(test::EventRecorder& recorder) {
    // Moves a mine that is not in use onto the submarine instead of steering into one, so a crash
    // comes at a chosen moment. A fatal assertion here leaves only this helper; the calling test
    // carries on and fails at its own next wait.
    SceneObject* mine = test::IdleElement("Mine");
    ASSERT_NE(mine, nullptr);
    mine->SetPosition(PlayerManager::Instance()->Object().Position(), Motion::Teleport);
    ASSERT_TRUE(StepUntilEvent(recorder, "crash", 3));
}

/// Test options under which no interstitial ever loads, so "Retry" restarts the run at once.
SimOptions WithoutInterstitials(SimOptions options = test::TestOptions()) {
    options.adFaults.noFill = true;
    return options;
}

ScreenState State() {
    return LevelManager::Instance()->State();
}

/// The saved balance and stock as a new launch reads them from the preferences folder.
struct Saved {
    std::int32_t coins, revive, shield;
};

// Starts a second run on the same folder and reads the save after one frame. The values are
// collected while that run is still alive, in the order of the struct's fields. Callers destroy
// their own run first, so that what comes back can only have travelled through the folder.
Saved Reload(const std::string& prefsFolder) {
    SimOptions options = test::TestOptions();
    options.prefsDir = prefsFolder;
    auto relaunch = test::MakeRun(options);
    relaunch->Step();
    return {SaveManager::GetCoins(), SaveManager::GetRevive(), SaveManager::GetShield()};
}

TEST(InterfaceFlowTest, MenuToRunToPromptToEndScreenThenRetryAndHome) {
    // Declared before the run, so it is destroyed after it and the folder is there for the run's
    // whole life.
    TempFolder prefs("deepwake-test");
    SimOptions options = WithoutInterstitials();
    options.prefsDir = prefs.Path();
    auto run = test::MakeRun(options);
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    EXPECT_EQ(State(), ScreenState::Menu);

    // A revive from the shop, so that the first crash brings the prompt up.
    for (const char* name : {"MainArrow", "Shop", "BuyRevive", "Back", "MainArrow"}) {
        // The first MainArrow opens the top menu that leads to the shop and the last one closes it
        // again, which leaves the bare main menu with its play button for the tap below.
        Tap(*run, recorder, name);
    }
    // With the starting 1500 coins and a revive price of 900, this is 600. Later sums build on it.
    const std::int32_t afterShop = SaveManager::GetCoins();
    EXPECT_EQ(afterShop, 1500 - Gui().shopPrices[ShopItemIndex::kRevive]);
    EXPECT_EQ(SaveManager::GetRevive(), 1);

    // TAP TO PLAY: the pilot's start animation, then the run.
    Tap(*run, recorder, "PlayTriggerer");
    EXPECT_EQ(State(), ScreenState::Starting);
    EXPECT_FALSE(Gui().showMainGUI) << "the HUD comes with the run, after the pilot boards";
    // Boarding may take up to 90 frames, 1.5 s at 60 frames a second. The exact count of one run
    // start that follows also rules out a second start from the same tap.
    ASSERT_TRUE(StepUntilCount(recorder, "avatar", 1, 90));
    EXPECT_EQ(recorder.Count("runStart"), 1u);
    EXPECT_TRUE(Gui().mainGUIElements[MainGuiIndex::kStoredRevive]->ActiveSelf());
    ASSERT_TRUE(StepUntilEvent(recorder, "moveToStartDone", 90));
    EXPECT_EQ(State(), ScreenState::Running);
    recorder.Step(30);

    // A crash with a revive at hand: the prompt, left to run out, then the end screen banks the run.
    Crash(recorder);
    EXPECT_EQ(State(), ScreenState::Sinking);
    // Sinking comes before the prompt, so the limit is generous: 600 frames are 10 s. The state
    // goes from Sinking to Crashed only once the prompt is up.
    ASSERT_TRUE(StepUntilEvent(recorder, "revivePrompt", 600));
    EXPECT_EQ(State(), ScreenState::Crashed);
    ASSERT_TRUE(StepUntilEvent(recorder, "reviveExpired", 240));
    ASSERT_TRUE(StepUntilEvent(recorder, "endScreen", 60));
    EXPECT_EQ(State(), ScreenState::End);
    // Read while the end screen is up, because the retry below sets the run's coins back to 0. The
    // balance must already contain them here, before any button is pressed.
    const std::int32_t firstRun = LevelManager::Instance()->Coins();
    EXPECT_EQ(SaveManager::GetCoins(), afterShop + firstRun);
    EXPECT_EQ(SaveManager::GetRevive(), 1) << "a prompt left to run out spends nothing";
    Settle(recorder);

    // Retry: no interstitial here, so the run restarts at once behind the overlay.
    Tap(*run, recorder, "Retry");
    ASSERT_TRUE(StepUntilCount(recorder, "restart", 1, 60));
    EXPECT_EQ(State(), ScreenState::Starting);
    EXPECT_EQ(LevelManager::Instance()->Coins(), 0);
    ASSERT_TRUE(StepUntilEvent(recorder, "moveToStartDone", 90));
    recorder.Step(30);

    // The prompt taken: one revive spent, the run goes on; the next crash ends it.
    Crash(recorder);
    ASSERT_TRUE(StepUntilEvent(recorder, "revivePrompt", 600));
    Settle(recorder);
    Tap(*run, recorder, "ReviveActivation");
    ASSERT_TRUE(StepUntilCount(recorder, "reviveAccepted", 1, 60));
    // Accepting the prompt does not return straight to Running: the Revive state lies between, and
    // only the reviveDone event marks its end.
    EXPECT_EQ(State(), ScreenState::Revive);
    ASSERT_TRUE(StepUntilEvent(recorder, "reviveDone", 240));
    EXPECT_EQ(State(), ScreenState::Running);
    EXPECT_EQ(SaveManager::GetRevive(), 0);
    recorder.Step(60);
    // The same run crashes again with the stock at 0, so it must reach the end screen without a
    // prompt. Two prompts in total means one in the first run and one in the second.
    Crash(recorder);
    ASSERT_TRUE(StepUntilEvent(recorder, "endScreen", 600));
    EXPECT_EQ(recorder.Count("revivePrompt"), 2u) << "no revive left for a third prompt";
    const std::int32_t secondRun = LevelManager::Instance()->Coins();
    Settle(recorder);

    Tap(*run, recorder, "Home");
    ASSERT_TRUE(StepUntilCount(recorder, "home", 1, 60));
    recorder.Step(30);
    EXPECT_EQ(State(), ScreenState::Menu);
    EXPECT_TRUE(Gui().mainMenuElements[MainMenuIndex::kTouchToPlay]->ActiveInHierarchy());
    EXPECT_FALSE(Gui().mainGUIElements[MainGuiIndex::kHud]->ActiveSelf());
    EXPECT_FALSE(Gui().mainGUIElements[MainGuiIndex::kStoredRevive]->ActiveSelf());
    EXPECT_TRUE(run->GetScene().Find("TavrinelStart")->GetComponent<SpriteRenderer>()->visible);
    // Three crashes but two runs: coins are banked once for each run that ends, and the crash that
    // was revived banks nothing.
    EXPECT_EQ(recorder.Count("bank"), 2u);

    const std::int32_t banked = afterShop + firstRun + secondRun;
    EXPECT_EQ(SaveManager::GetCoins(), banked);
    // The first launch has to be gone before the next one starts, so the comparison below is with
    // saved values and not with those still in memory.
    run.reset();
    const Saved saved = Reload(prefs.Path());
    EXPECT_EQ(saved.coins, banked);
    EXPECT_EQ(saved.revive, 0);
}

/// What the run looks like after a frame, for comparing two runs frame by frame.
struct Snapshot {
    // Equality is exact, floats included, with no tolerance. Two runs with the same options and
    // script must therefore produce identical numbers, not merely close ones.
    float distance, subY, firstPieceX;
    std::size_t activeElements;
    std::int32_t coins;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// An empty level has no front element, so it reports 0 for the first piece's position; the element
// count still tells it apart from a piece that really stands at 0.
Snapshot Snap() {
    const LevelGenerator& level = *LevelGenerator::Instance();
    return {level.distance, PlayerManager::Instance()->Object().Position().y,
            level.activeElements.empty() ? 0.0f : level.activeElements.front()->Position().x,
            level.activeElements.size(), LevelManager::Instance()->Coins()};
}

TEST(InterfaceFlowTest, PauseHoldsEveryTimerAndResumeLetsTheRunGoOnSixTenthsOfASecondLater) {
    // The same run twice: straight through, and with a pause of ten seconds at frame 400.
    constexpr std::uint64_t kPauseAt = 400;
    // Frame numbers start at 1, so frame f is stored at index f - 1. The list ends with frame
    // 1600.
    std::vector<Snapshot> straight;
    {
        // The inner block destroys this run before the paused one is made, since both would use
        // the same global managers.
        auto run = test::MakeRun(test::TestOptions(), "5 start\n");
        test::MakeSubmarineUntouchable(run->GetScene());
        for (std::uint64_t f = 1; f <= kPauseAt + 1200; ++f) {
            run->Step();
            straight.push_back(Snap());
        }
    }
    auto run = test::MakeRun(test::TestOptions(), "5 start\n");
    test::MakeSubmarineUntouchable(run->GetScene());
    test::EventRecorder recorder(*run);
    // Stops at frame 399, so the queued button command is played over frames 400 and 401. The
    // pause takes hold in 401, and the comparison below treats 400 as the last frame of play.
    recorder.Step(kPauseAt - 1);
    run->Queue("button PauseShowButton");
    recorder.Step(2);
    ASSERT_EQ(recorder.Frames("pause"), std::vector<std::uint64_t>{kPauseAt + 1});
    const Snapshot paused = Snap();
    recorder.Step(600);
    EXPECT_EQ(Snap(), paused) << "nothing moves and nothing is counted during the pause";
    EXPECT_EQ(State(), ScreenState::Paused);

    run->Queue("button Resume");
    recorder.Step(2);
    // The wait is measured from the frame in which the button was pressed, not from when the
    // command was queued.
    const std::uint64_t resumePressed = recorder.Frames("button", "Resume").front();
    ASSERT_TRUE(StepUntilCount(recorder, "resume", 1, 60));
    const std::uint64_t resumed = recorder.Frames("resume").front();
    EXPECT_EQ(resumed - resumePressed, 36u) << "0.6 s at 60 frames a second";
    EXPECT_EQ(Snap(), paused) << "still paused while the pause menu slides away";

    // From here the run is the straight run shifted by the pause: every wait took up where it was.
    const std::uint64_t shift = resumed - kPauseAt;
    for (std::uint64_t f = kPauseAt + 1; f <= kPauseAt + 1200 - shift; ++f) {
        recorder.Step();
        ASSERT_EQ(Snap(), straight[f - 1]) << "frame " << f << " of the straight run";
    }
}

TEST(InterfaceFlowTest, PauseIsRefusedWhileThePauseMenuCloses) {
    auto run = test::MakeRun(test::TestOptions(), "5 start\n");
    test::MakeSubmarineUntouchable(run->GetScene());
    test::EventRecorder recorder(*run);
    recorder.Step(200);
    Tap(*run, recorder, "PauseShowButton");
    Tap(*run, recorder, "Resume");
    // The slides are over, the 0.6 s are not: the pause button under the leaving menu is pressable.
    ASSERT_TRUE(Gui().showPause);
    Tap(*run, recorder, "PauseShowButton");
    // 60 frames are more than the 36 of the whole resume delay, so the run must be going again
    // whatever part of the delay the taps used up.
    recorder.Step(60);
    EXPECT_EQ(State(), ScreenState::Running);
    EXPECT_FALSE(Gui().showPause);
    // The upper part of the pause menu sits at 59 when it is out of view. Checking the position as
    // well as the flag catches a menu that slid in although the pause was refused.
    EXPECT_EQ(Gui().pauseElements[PauseIndex::kUpper]->LocalPosition().y, 59.0f)
        << "no pause menu over the running game";
    EXPECT_EQ(recorder.Count("pause"), 1u);
}

TEST(InterfaceFlowTest, EscapePausesAndResumesARunAndGoesBackInTheMenus) {
    auto run = test::MakeRun();
    test::MakeSubmarineUntouchable(run->GetScene());
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    // Two frames play the queued key, then the interface is left to settle, so each check looks at
    // a finished change and the next Escape does not fall into a running slide.
    const auto escape = [&] {
        run->Queue("key Escape");
        recorder.Step(2);
        Settle(recorder);
    };
    escape();
    EXPECT_FALSE(Gui().areYouSureHidden) << "on the bare main menu Escape asks before quitting";
    EXPECT_FALSE(Gui().mainMenuElements[MainMenuIndex::kTopPanel]->ActiveSelf());
    escape();
    EXPECT_TRUE(Gui().areYouSureHidden);
    // From here two panels deep: the first Escape closes only the shop and leaves the top menu
    // open, the second closes the top menu. Neither may reach the quit question or request a quit.
    Tap(*run, recorder, "MainArrow");
    Tap(*run, recorder, "Shop");
    escape();
    EXPECT_TRUE(Gui().shopHidden) << "in a panel Escape goes back";
    EXPECT_FALSE(Gui().mainMenuTopHidden);
    escape();
    EXPECT_TRUE(Gui().mainMenuTopHidden);
    EXPECT_FALSE(run->GetScene().GetApp().quitRequested);

    ASSERT_TRUE(QuickStart(run->GetScene()));
    recorder.Step(200);
    ASSERT_EQ(State(), ScreenState::Running);
    escape();
    EXPECT_EQ(State(), ScreenState::Paused);
    EXPECT_TRUE(Gui().areYouSureHidden) << "no quit question over a paused run";
    escape();
    // Settling covers the slides but not necessarily the whole 0.6 s resume delay, so the
    // remaining frames are stepped here.
    recorder.Step(20);
    EXPECT_EQ(State(), ScreenState::Running);
}

TEST(InterfaceFlowTest, WindowFocusLossPausesARunButNotTheMenu) {
    auto run = test::MakeRun();
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    // Sets the flag directly, as there is no window to lose focus. The menu has no run to pause
    // and must stay as it is; the same flag during a run has to pause it and open the pause menu.
    run->GetScene().GetApp().focusLost = true;
    recorder.Step();
    EXPECT_EQ(State(), ScreenState::Menu);
    ASSERT_TRUE(QuickStart(run->GetScene()));
    recorder.Step(90);
    run->GetScene().GetApp().focusLost = true;
    recorder.Step();
    EXPECT_EQ(State(), ScreenState::Paused);
    EXPECT_TRUE(Gui().showPause);
}

TEST(InterfaceFlowTest, PurchaseNeedsTheWholePriceAndIsSaved) {
    struct Case {
        std::int32_t balance;
        bool bought;
    };
    // The three balances stand around the price of 900: 899 is refused and stays 899, 900 buys and
    // leaves 0, 901 buys and leaves 1. Each case gets its own folder, so no purchase carries over
    // into the next.
    for (const Case c : {Case{899, false}, Case{900, true}, Case{901, true}}) {
        SCOPED_TRACE(c.balance);
        TempFolder prefs("deepwake-test");
        SimOptions options = test::TestOptions();
        options.prefsDir = prefs.Path();
        auto run = test::MakeRun(options);
        test::EventRecorder recorder(*run);
        recorder.Step(5);
        // Pins the price the cases are built on. If the price changes, the test stops here instead
        // of checking balances that are no longer on the boundary.
        ASSERT_EQ(Gui().shopPrices[ShopItemIndex::kRevive], 900);
        SaveManager::SetCoins(c.balance);
        Tap(*run, recorder, "MainArrow");
        Tap(*run, recorder, "Shop");
        Tap(*run, recorder, "BuyRevive");
        const std::int32_t balance = c.bought ? c.balance - 900 : c.balance;
        EXPECT_EQ(recorder.Count(c.bought ? "purchase" : "purchaseRefused", "Revive"), 1u);
        EXPECT_EQ(SaveManager::GetCoins(), balance);
        // The balance and stock shown in the shop must follow the purchase at once, without the
        // panel being reopened.
        EXPECT_EQ(Gui().shopTexts[ShopItemIndex::kBalanceText]->text, std::to_string(balance));
        EXPECT_EQ(Gui().shopTexts[ShopItemIndex::StockText(ShopItemIndex::kRevive)]->text,
                  c.bought ? "x 1" : "x 0");
        run.reset();
        const Saved saved = Reload(prefs.Path());
        EXPECT_EQ(saved.coins, balance);
        EXPECT_EQ(saved.revive, c.bought ? 1 : 0);
    }
}

TEST(InterfaceFlowTest, ShopPricesAreAboveZeroAndTheStartingBalanceBuysAnyOneItem) {
    auto run = test::MakeRun();
    run->Step();
    // Nothing has been bought yet, so the balance is still the starting one. Each price is
    // compared with the full amount, not with what earlier items would leave.
    for (const std::int32_t price : Gui().shopPrices) {
        EXPECT_GT(price, 0);
        EXPECT_LE(price, SaveManager::GetCoins());
    }
}

/// A run started at frame 5 with one of each start power-up in stock, stepped until the offer's
/// buttons have slid in (0.9 s into the run; the controls come on just after 1 s).
std::unique_ptr<SimRun> RunWithOffer(test::EventRecorder*& recorder,
                                     std::unique_ptr<test::EventRecorder>& keep) {
    // The caller's unique pointer owns the recorder and the plain pointer only refers to it, so it
    // is valid as long as the owner is.
    auto run = test::MakeRun(WithoutInterstitials(), "5 start\n");
    test::MakeSubmarineUntouchable(run->GetScene());
    run->Step();
    // Stock is added after the first frame and before the scripted start at frame 5, so it is
    // there when the run makes its offer.
    SaveManager::ModifyExtraSpeedBy(1);
    SaveManager::ModifyShieldBy(1);
    SaveManager::ModifySonicWaveBy(1);
    keep = std::make_unique<test::EventRecorder>(*run);
    recorder = keep.get();
    const SceneObject& shield = *Gui().startPowerUps[StartPowerUpIndex::kShield];
    // The buttons have arrived when the shield button stands at exactly -28.5. The loop gives up
    // after 120 frames if it never gets there.
    for (int i = 0; i < 120 && shield.LocalPosition().y != -28.5f; ++i) {
        recorder->Step();
    }
    Settle(*recorder);
    return run;
}

TEST(InterfaceFlowTest, AStartPowerUpIsSpentOnlyWhenItsEffectTakesHold) {
    struct Case {
        const char* name;
        const char* button;
        std::int32_t (*stock)();
        /// What happens before the tap; true when the tap must be refused.
        bool (*before)(SimRun& run, test::EventRecorder& recorder);
    };
    // Only the first case spends anything. Each setup reports whether a refusal is due by looking
    // at the game itself: if the controls were already on in the second case, or the shield had
    // not been spent in the last, it would return false and the checks below would expect a spent
    // item.
    const Case cases[] = {
        {"shield with the controls on", "ShieldActivation", &SaveManager::GetShield,
         [](SimRun&, test::EventRecorder& r) { return !StepUntilCount(r, "moveToStartDone", 1, 30); }},
        {"shield before the controls are on", "ShieldActivation", &SaveManager::GetShield,
         [](SimRun&, test::EventRecorder&) { return !PlayerManager::Instance()->subEnabled; }},
        {"extra speed while a picked-up one runs", "ExtraSpeedActivation", &SaveManager::GetExtraSpeed,
         [](SimRun& run, test::EventRecorder& r) {
             // The controls are brought on first, so the running effect is the only reason left
             // for the refusal and not the one from the case above.
             StepUntilCount(r, "moveToStartDone", 1, 30);
             r.Step();
             run.CollectPickup("ExtraSpeed");
             return true;
         }},
        {"sonic wave while its mode is already on", "SonicWaveActivation", &SaveManager::GetSonicWave,
         [](SimRun&, test::EventRecorder& r) {
             StepUntilCount(r, "moveToStartDone", 1, 30);
             // Switches the mode on directly, without using stock, so the count of 1 can only
             // change through the tap under test.
             LevelGenerator::Instance()->powerUpMain->SetSonicBlastFirst();
             return true;
         }},
        {"a second one from the same offer", "ExtraSpeedActivation", &SaveManager::GetExtraSpeed,
         [](SimRun& run, test::EventRecorder& r) {
             StepUntilCount(r, "moveToStartDone", 1, 30);
             r.Step();
             // One offer grants one item. The shield is taken here and its stock falls to 0; the
             // extra speed pressed afterwards must stay at 1.
             Tap(run, r, "ShieldActivation");
             return SaveManager::GetShield() == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EventRecorder* recorder = nullptr;
        std::unique_ptr<test::EventRecorder> keep;
        auto run = RunWithOffer(recorder, keep);
        ASSERT_EQ(c.stock(), 1);
        const bool refused = c.before(*run, *recorder);
        run->Queue(std::string("button ") + c.button);
        recorder->Step(2);
        // Proves that the press reached the button. Without it an unchanged stock could also mean
        // a missed press instead of a refusal.
        ASSERT_EQ(recorder->Count("button", c.button), 1u);
        EXPECT_EQ(c.stock(), refused ? 1 : 0);
        EXPECT_EQ(recorder->Count(refused ? "offerRefused" : "offerTaken"), 1u);
    }
}

TEST(InterfaceFlowTest, RetryAndHomeEndARunningOfferAndLeaveNoButtonToPress) {
    for (const char* leave : {"Retry", "Home"}) {
        SCOPED_TRACE(leave);
        test::EventRecorder* recorder = nullptr;
        std::unique_ptr<test::EventRecorder> keep;
        auto run = RunWithOffer(recorder, keep);
        recorder->Step(20);
        Tap(*run, *recorder, "PauseShowButton");
        Tap(*run, *recorder, leave);
        if (std::string(leave) == "Retry") {
            // The new run's offer keeps its full window: the old one does not run out over it.
            ASSERT_TRUE(StepUntilCount(*recorder, "restart", 1, 60));
            const std::uint64_t restarted = recorder->Frames("restart").front();
            // Goes to 180 frames, 3 s, after the restart. An offer timer surviving from the
            // abandoned run would have hidden the new buttons by then.
            while (run->Frame() < restarted + 180) {
                recorder->Step();
            }
            EXPECT_TRUE(Gui().startPowerUps[StartPowerUpIndex::kShield]->ActiveSelf());
        }
        recorder->Step(60);
        if (std::string(leave) == "Home") {
            EXPECT_FALSE(Gui().IsSequenceRunning("MovePowerUpSelection"));
        }
        if (std::string(leave) == "Home") {
            for (const char* button : {"ExtraSpeedActivation", "ShieldActivation", "SonicWaveActivation"}) {
                run->Queue(std::string("button ") + button);
                // A scripted press on a button that cannot be pressed throws during the step, so
                // the exception is the evidence that the button is gone.
                EXPECT_THROW(recorder->Step(), SimError) << button;
            }
        }
        // Leaving a run while its offer is open costs nothing: the untaken items stay in stock.
        EXPECT_EQ(SaveManager::GetShield(), 1);
        EXPECT_EQ(SaveManager::GetExtraSpeed(), 1);
        EXPECT_EQ(recorder->Count("offer"), std::string(leave) == "Retry" ? 2u : 1u)
            << "a retry brings a fresh offer of its own";
    }
}

TEST(InterfaceFlowTest, ARetriedRunsFirstPressOnTheOldTapToPlayPlaceClimbs) {
    auto run = test::MakeRun(WithoutInterstitials());
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    // The point is taken while the play button is on the menu, since the button is hidden by the
    // time the press is made.
    const Vec2 playPoint = ScriptPlayer::ButtonPoint(run->GetScene(), "PlayTriggerer", 0);
    ASSERT_TRUE(QuickStart(run->GetScene()));
    ASSERT_TRUE(StepUntilCount(recorder, "moveToStartDone", 1, 90));
    recorder.Step(10);
    Tap(*run, recorder, "PauseShowButton");
    Tap(*run, recorder, "Retry");
    // The recorder counts across both runs, so the second occurrence is the one that belongs to
    // the retried run.
    ASSERT_TRUE(StepUntilCount(recorder, "moveToStartDone", 2, 120));
    recorder.Step(2);
    // Raw mouse input at a position, not a press by button name, so whatever the ray cast finds
    // there decides what happens. With the play button gone it must find nothing and the press
    // becomes a climb.
    run->GetScene().GetInput().MouseButton(true, playPoint);
    recorder.Step();
    EXPECT_TRUE(PlayerManager::Instance()->MovingUpward());
    // Both counts are unsigned, so a sum of 0 means that neither a start nor a refused start was
    // recorded.
    EXPECT_EQ(recorder.Count("pilotStart") + recorder.Count("startRefused"), 0u)
        << "the press reached no TAP TO PLAY";
    EXPECT_FALSE(Gui().mainMenuElements[MainMenuIndex::kTouchToPlay]->ActiveSelf());
}

TEST(InterfaceFlowTest, TheReviveMarkersShowWhatEachRetriedRunHolds) {
    struct Case {
        const char* name;
        std::int32_t stock;
        bool pickUp;      // a Revive pickup collected before the retry
        bool spendStored; // a stored revive spent before the retry
        bool picked, stored;
    };
    // With 2 stored and 1 spent, one is left and the stored marker must come back for the new run;
    // with 1 stored and 1 spent it must stay off. A picked-up revive never enters the stock, so
    // its marker goes out with the run.
    const Case cases[] = {
        {"a picked-up revive is not carried into the next run", 0, true, false, false, false},
        {"one stored revive spent, one left", 2, false, true, false, true},
        {"the only stored revive spent", 1, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = test::MakeRun(WithoutInterstitials());
        test::MakeSubmarineUntouchable(run->GetScene());
        test::EventRecorder recorder(*run);
        recorder.Step(5);
        SaveManager::ModifyReviveBy(c.stock);
        ASSERT_TRUE(QuickStart(run->GetScene()));
        ASSERT_TRUE(StepUntilCount(recorder, "moveToStartDone", 1, 90));
        recorder.Step(30);
        if (c.pickUp) {
            run->CollectPickup("Revive");
        }
        if (c.spendStored) {
            // Spends a stored revive by hand, marker and stock together, because the submarine is
            // untouchable here and no crash will bring up the prompt.
            Gui().DisableReviveGUI(1);
            SaveManager::ModifyReviveBy(-1);
        }
        recorder.Step(10);
        Tap(*run, recorder, "PauseShowButton");
        Tap(*run, recorder, "Retry");
        ASSERT_TRUE(StepUntilCount(recorder, "restart", 1, 60));
        EXPECT_EQ(Gui().mainGUIElements[MainGuiIndex::kPickedRevive]->ActiveSelf(), c.picked);
        EXPECT_EQ(Gui().mainGUIElements[MainGuiIndex::kStoredRevive]->ActiveSelf(), c.stored);
    }
}

TEST(InterfaceFlowTest, APressInTheFirstFrameWithTheControlsOnClimbs) {
    auto run = test::MakeRun(test::TestOptions(), "5 start\n");
    test::MakeSubmarineUntouchable(run->GetScene());
    test::EventRecorder recorder(*run);
    // Stops right after the frame that turned the controls on, so the queued press is handled in
    // the very next one. The limit of 120 frames ends the loop if they never come on.
    while (!PlayerManager::Instance()->subEnabled && run->Frame() < 120) {
        recorder.Step();
    }
    run->Queue("press");
    recorder.Step();
    EXPECT_TRUE(PlayerManager::Instance()->MovingUpward());
    EXPECT_EQ(recorder.Count("climb"), 1u);
}

TEST(InterfaceFlowTest, EachFingerReleasesWhatItsOwnPressHit) {
    auto run = test::MakeRun();
    test::MakeSubmarineUntouchable(run->GetScene());
    test::EventRecorder recorder(*run);
    recorder.Step(5);
    Scene& scene = run->GetScene();
    Input& input = scene.GetInput();
    const Vec2 free = ScriptPlayer::FreePoint(scene);

    // The shop: a finger on empty space, a second on a buy button; only the second buys, once.
    Tap(*run, recorder, "MainArrow");
    Tap(*run, recorder, "Shop");
    const Vec2 buy = ScriptPlayer::ButtonPoint(scene, "BuySpeed", 0);
    // Both fingers go down in the same frame, and the one on the button lifts first. Lifting the
    // other afterwards must not buy again, so the count stays at one after both are up.
    input.TouchChanged(0, TouchPhase::Began, free);
    input.TouchChanged(1, TouchPhase::Began, buy);
    recorder.Step();
    input.TouchChanged(1, TouchPhase::Ended, buy);
    recorder.Step();
    input.TouchChanged(0, TouchPhase::Ended, free);
    recorder.Step();
    EXPECT_EQ(recorder.Count("purchase"), 1u);
    EXPECT_EQ(SaveManager::GetExtraSpeed(), 1);
    // Closes the shop and then the top menu, so that the run starts from the bare main menu.
    Tap(*run, recorder, "Back");
    Tap(*run, recorder, "MainArrow");

    // A run: a climbing finger and a finger on the pause button; the climb ends with its own finger.
    ASSERT_TRUE(QuickStart(scene));
    ASSERT_TRUE(StepUntilCount(recorder, "moveToStartDone", 1, 120));
    recorder.Step(40);
    Settle(recorder);
    const Vec2 pause = ScriptPlayer::ButtonPoint(scene, "PauseShowButton", 0);
    // The climbing finger goes down a frame before the one on the pause button. The climb must
    // survive the second press and end when finger 0 lifts, although finger 1 is still down.
    input.TouchChanged(0, TouchPhase::Began, free);
    recorder.Step();
    input.TouchChanged(1, TouchPhase::Began, pause);
    recorder.Step();
    ASSERT_TRUE(PlayerManager::Instance()->MovingUpward());
    input.TouchChanged(0, TouchPhase::Ended, free);
    recorder.Step();
    EXPECT_FALSE(PlayerManager::Instance()->MovingUpward());
    EXPECT_EQ(recorder.Count("pause"), 0u) << "the climbing finger's release is no press on the pause button";
    // A button acts on the release of the finger that pressed it, so the pause comes only now.
    input.TouchChanged(1, TouchPhase::Ended, pause);
    recorder.Step();
    EXPECT_EQ(recorder.Count("pause"), 1u);
}

TEST(InterfaceFlowTest, ATapThatBeginsAndEndsBetweenTwoFramesStillPresses) {
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        auto run = test::MakeRun();
        run->StepFrames(5);
        Scene& scene = run->GetScene();
        const Vec2 play = ScriptPlayer::ButtonPoint(scene, "PlayTriggerer", 0);
        if (touch) {
            // Press and release both arrive before the next step. If the input kept only the
            // latest state, the finger would look untouched in that frame and the tap would be
            // lost. The finger number 3 also shows that a lone touch need not be number 0.
            scene.GetInput().TouchChanged(3, TouchPhase::Began, play);
            scene.GetInput().TouchChanged(3, TouchPhase::Ended, play);
        } else {
            scene.GetInput().MouseButton(true, play);
            scene.GetInput().MouseButton(false, play);
        }
        // A single frame has to handle both halves of the tap, so the start is already visible
        // after it.
        run->Step();
        EXPECT_EQ(State(), ScreenState::Starting);
    }
}

} // namespace
} // namespace dw
