#include "apps/sim/save_heavy_play.h"

#include "apps/sim/sim_run.h"
#include "interface/gui_manager.h"
#include "interface/quick_start.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"

#include <cstring>
#include <iterator>

namespace dw {

void SaveHeavyPlay::AfterFrame(SimRun& run) {
    const char* state = run.State();
    if (!started_ && std::strcmp(state, "menu") == 0) {
        started_ = QuickStart(run.GetScene());
    } else if (std::strcmp(state, "end") == 0) {
        BetweenRuns(run);
    } else {
        Steer(run, std::strcmp(state, "running") == 0);
    }
}

void SaveHeavyPlay::Steer(SimRun& run, bool running) {
    // About three changes a second while the submarine can be steered; let go otherwise.
    if (running ? random_() % 7 == 0 : pressed_) {
        pressed_ = !pressed_;
        run.PressFree(pressed_);
    }
}

namespace {

/// What the shop's rewarded video pays.
constexpr double kRewardCoins = 100.0;

} // namespace

void SaveHeavyPlay::BetweenRuns(SimRun& run) {
    if (pressed_) {
        pressed_ = false;
        run.PressFree(false);
    }
    // A purchase in the shop (coins down, stock up, the shop missions told), as the shop's buttons make
    // it; when the balance does not reach the price, one of that stock is spent instead, as a start
    // power-up or a revive spends it, or with none in stock a rewarded video pays coins. So every
    // round changes saved progress.
    struct Item {
        void (GUIManager::*buy)();
        std::int32_t (*stock)();
        void (*modify)(std::int32_t);
    };
    static constexpr Item kItems[] = {
        {&GUIManager::BuySpeed, SaveManager::GetExtraSpeed, SaveManager::ModifyExtraSpeedBy},
        {&GUIManager::BuyShield, SaveManager::GetShield, SaveManager::ModifyShieldBy},
        {&GUIManager::BuySonicWave, SaveManager::GetSonicWave, SaveManager::ModifySonicWaveBy},
        {&GUIManager::BuyRevive, SaveManager::GetRevive, SaveManager::ModifyReviveBy},
    };
    const Item& item = kItems[random_() % std::size(kItems)];
    const std::int32_t stock = item.stock();
    (GUIManager::Instance()->*item.buy)();
    if (item.stock() == stock && stock > 0) {
        item.modify(-1);
    } else if (item.stock() == stock) {
        GUIManager::Instance()->RewardCoin(kRewardCoins);
    }
    LevelManager::Instance()->Restart();
}

} // namespace dw
