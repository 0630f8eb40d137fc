// A soak of many runs in the real game scene with the house ads' faults switched on at random: the
// saved balance must come to the start balance plus what the trace shows earned at the end screens,
// paid by rewarded videos and spent in the shop, whatever the ads did.
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "platform/temp_folder.h"
#include "progress/save_manager.h"
#include "services/advertisement_manager.h"
#include "services/house_ad_provider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

namespace dw {
namespace {

constexpr int kRuns = 200;
constexpr std::int32_t kStartBalance = 1500;

/// Steps the run and adds up, from each frame's trace line, the coins banked, paid by videos and spent.
class BalanceBook {
  public:
    explicit BalanceBook(SimRun& run) : run_(run) {}

    void Step(std::uint64_t frames = 1) {
        for (std::uint64_t i = 0; i < frames; ++i) {
            run_.Step();
            Read(run_.LastTraceLine());
        }
    }
    /// Steps until the trace shows `ev` (of that name, when given), at most `maxFrames`; false when not.
    bool StepUntil(const std::string& ev, const std::string& name = "", int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (lastFrame_.count(ev + "/" + name) > 0 || (name.empty() && lastFrame_.count(ev + "/*") > 0)) {
                return true;
            }
        }
        return false;
    }
    /// A click on the button NAME (its action runs as it is released, in the second frame); false when
    /// the game reported no press on it.
    bool Press(const std::string& name) {
        // Presses count only while no slide runs (a mission notice may be sliding in).
        for (int i = 0; i < 120 && !GUIManager::Instance()->canClick; ++i) {
            Step();
        }
        run_.Queue("button " + name);
        Step(2);
        return lastFrame_.count("button/" + name) > 0;
    }

    std::int64_t earned = 0, paid = 0, spent = 0;
    int ends = 0, interstitials = 0, videos = 0, failures = 0, showFailures = 0, refusedRewards = 0;

  private:
    void Read(const std::string& line) {
        lastFrame_.clear();
        if (line.find("\"events\":[]") != std::string::npos) {
            return;
        }
        const nlohmann::json frame = nlohmann::json::parse(line);
        for (const auto& event : frame.at("events")) {
            const std::string ev = event.at("ev").get<std::string>();
            const std::string name = event.value("name", std::string());
            const auto value = static_cast<std::int64_t>(event.value("value", 0.0));
            lastFrame_.insert(ev + "/" + name);
            lastFrame_.insert(ev + "/*");
            earned += ev == "bank" ? value : 0;
            paid += ev == "rewardPaid" ? value : 0;
            spent += ev == "purchase" ? value : 0;
            ends += ev == "endScreen" ? 1 : 0;
            interstitials += ev == "adShown" && name == "interstitial" ? 1 : 0;
            videos += ev == "adShown" && name == "rewardedVideo" ? 1 : 0;
            failures += ev == "adFailed" ? 1 : 0;
            showFailures += ev == "adShowFailed" ? 1 : 0;
            refusedRewards += ev == "rewardRefused" ? 1 : 0;
        }
    }

    SimRun& run_;
    std::set<std::string> lastFrame_;
};

HouseAdFaults RandomFaults(std::mt19937& random) {
    std::bernoulli_distribution on(0.2);
    HouseAdFaults faults;
    faults.noFill = on(random);
    faults.loadError = on(random);
    faults.showError = on(random);
    faults.closeEarly = on(random);
    faults.slowLoad = on(random);
    return faults;
}

/// On the main menu: maybe a rewarded video (watched to its end or closed early) and a purchase.
void VisitTheShop(BalanceBook& book, std::mt19937& random) {
    ASSERT_TRUE(book.Press("MainArrow"));
    book.Step(30);
    ASSERT_TRUE(book.Press("Shop"));
    book.Step(30);
    if (std::bernoulli_distribution(0.7)(random) && book.Press("BuyAdvertisement") &&
        AdvertisementManager::Instance()->IsShowingAd()) {
        const bool watch = std::bernoulli_distribution(0.6)(random);
        const auto closeAt = std::uniform_int_distribution<int>(1, 130)(random);
        for (int frame = 0; AdvertisementManager::Instance()->IsShowingAd() && frame < 400; ++frame) {
            if (frame >= (watch ? 125 : closeAt)) {
                book.Press("VideoClose");
            } else {
                book.Step();
            }
        }
        ASSERT_FALSE(AdvertisementManager::Instance()->IsShowingAd());
    }
    book.Step(45);
    const char* kItems[] = {"BuySpeed", "BuyShield", "BuySonicWave", "BuyRevive"};
    ASSERT_TRUE(book.Press(kItems[std::uniform_int_distribution<int>(0, 3)(random)]));
    book.Step(2);
    ASSERT_TRUE(book.Press("Back"));
    book.Step(30);
    ASSERT_TRUE(book.Press("MainArrow"));
    book.Step(30);
}

/// A run steered by random presses until its end screen; the wreck gets no more presses.
void PlayARun(SimRun& run, BalanceBook& book, std::mt19937& random) {
    std::uniform_int_distribution<int> hold(4, 20);
    bool down = false;
    for (int turn = 0; turn < 2000 && LevelManager::Instance()->State() != ScreenState::End; ++turn) {
        if (!PlayerManager::Instance()->crashed || down) {
            run.PressFree(down = !down);
        }
        book.Step(static_cast<std::uint64_t>(hold(random)));
    }
    ASSERT_EQ(LevelManager::Instance()->State(), ScreenState::End);
    if (down) {
        run.PressFree(false);
    }
    book.Step(45);
}

TEST(AdSoakTest, TheSavedBalanceIsWhatTheTraceEarnedPaidAndSpentWhateverTheAdsDo) {
    TempFolder prefs("deepwake-soak");
    SimOptions options = test::TestOptions(1280, 720, 0.05f, 11);
    options.prefsDir = prefs.Path();
    std::mt19937 random(20240);
    {
        auto run = test::MakeRun(options);
        BalanceBook book(*run);
        HouseAdProvider& ads = *run->GetScene().FindComponent<HouseAdProvider>();
        book.Step(5);
        while (book.ends < kRuns) {
            SCOPED_TRACE("run " + std::to_string(book.ends + 1));
            ads.faults = RandomFaults(random);
            if (LevelManager::Instance()->State() == ScreenState::Menu) {
                if (std::bernoulli_distribution(0.5)(random)) {
                    VisitTheShop(book, random);
                }
                ASSERT_TRUE(QuickStart(run->GetScene()));
            }
            PlayARun(*run, book, random);
            if (std::bernoulli_distribution(0.7)(random)) {
                ASSERT_TRUE(book.Press("Retry"));
                if (AdvertisementManager::Instance()->IsShowingAd()) {
                    ASSERT_TRUE(book.StepUntil("adClosable", "interstitial", 200));
                    ASSERT_TRUE(book.Press("InterstitialClose"));
                }
                ASSERT_TRUE(book.StepUntil("restart", "", 60));
            } else {
                ASSERT_TRUE(book.Press("Home"));
                ASSERT_TRUE(book.StepUntil("home", "", 60));
                book.Step(30);
            }
        }
        std::printf("%d runs: earned %lld, paid by %d videos %lld, spent %lld; %d interstitials, %d failed "
                    "loads, %d failed shows\n",
                    book.ends, static_cast<long long>(book.earned), book.videos,
                    static_cast<long long>(book.paid), static_cast<long long>(book.spent), book.interstitials,
                    book.failures, book.showFailures);
        // The faults did happen, and so did every kind of ad.
        EXPECT_GT(book.interstitials, 0);
        EXPECT_GT(book.paid, 0);
        EXPECT_GT(book.failures, 0);
        EXPECT_GT(book.showFailures, 0);
        EXPECT_EQ(book.refusedRewards, 0);
        EXPECT_GT(book.earned, 0);
        EXPECT_GT(book.spent, 0);
        const std::int64_t expected = kStartBalance + book.earned + book.paid - book.spent;
        EXPECT_EQ(SaveManager::GetCoins(), expected);
        run.reset();
        // What a new launch reads from the preferences folder.
        auto relaunch = test::MakeRun(options);
        relaunch->Step();
        EXPECT_EQ(SaveManager::GetCoins(), expected);
    }
}

} // namespace
} // namespace dw
