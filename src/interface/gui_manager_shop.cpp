/*
 * Sells power-ups for coins and offers the stocked ones at the start of a run. One table ties each
 * item to its stock functions, so buying and activating each have a single path behind the button
 * handlers. ShowStartPowerUps places the buttons and starts MovePowerUpSelection, which slides
 * them in and watches startPowerAct on every frame of the offer window. ActivateStartPowerUp sets
 * that flag when an effect takes hold, and EndStartOffer cuts the whole offer short.
 */
#include "interface/gui_manager.h"
#include "level/level_generator.h"
#include "level/power_up_main.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "progress/mission_manager.h"
#include "progress/save_manager.h"
#include "run/player_manager.h"
#include "services/kestrune_event_manager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dw {

namespace {

/// One power-up as the shop and the start offer know it, in ShopItemIndex order.
struct ShopItem {
    /// The mission event name, also the item's name in the trace.
    const char* name;
    std::int32_t (*stock)();
    void (*modifyStock)(std::int32_t);
};

// Every index below kCount needs a row: a missing one would be filled with null function pointers,
// and UpdateShop calls stock() on each item.
constexpr ShopItem kItems[ShopItemIndex::kCount] = {
    {"Extra Speed", &SaveManager::GetExtraSpeed, &SaveManager::ModifyExtraSpeedBy},
    {"Shield", &SaveManager::GetShield, &SaveManager::ModifyShieldBy},
    {"Sonic Wave", &SaveManager::GetSonicWave, &SaveManager::ModifySonicWaveBy},
    {"Revive", &SaveManager::GetRevive, &SaveManager::ModifyReviveBy},
};

/// A rewarded video's amount as whole coins, halves to the even neighbour (2.5 gives 2, 3.5 gives 4);
/// an amount that is not a finite number gives nothing.
std::int64_t RoundedReward(double amount) {
    // Must come before the clamp: NaN compares false with both limits and would reach the integer
    // cast, where the result is undefined.
    if (!std::isfinite(amount)) {
        return 0;
    }
    // Below the largest 64-bit integer, about 9.22e18, so the cast of a clamped value stays in
    // range.
    constexpr double kLimit = 4.0e18;
    const double clamped = amount > kLimit ? kLimit : (amount < -kLimit ? -kLimit : amount);
    return static_cast<std::int64_t>(std::nearbyint(clamped));
}

} // namespace

void GUIManager::UpdateShop() {
    shopTexts[ShopItemIndex::kBalanceText]->text = std::to_string(SaveManager::GetCoins());
    for (std::size_t item = 0; item < ShopItemIndex::kCount; ++item) {
        shopTexts[ShopItemIndex::PriceText(item)]->text = std::to_string(shopPrices[item]);
        shopTexts[ShopItemIndex::StockText(item)]->text = "x " + std::to_string(kItems[item].stock());
    }
}

Sequence GUIManager::UpdateShopText() {
    co_await WaitSeconds{2.0};
    UpdateShop();
}

// Whole coins only: 7.6 adds 8, and an infinite amount leaves the balance as it was.
void GUIManager::RewardCoin(double amount) {
    SaveManager::SetCoins(SaturatingAdd(SaveManager::GetCoins(), RoundedReward(amount)));
}

void GUIManager::BuySpeed() {
    Buy(ShopItemIndex::kExtraSpeed);
}

void GUIManager::BuyShield() {
    Buy(ShopItemIndex::kShield);
}

void GUIManager::BuySonicWave() {
    Buy(ShopItemIndex::kSonicWave);
}

void GUIManager::BuyRevive() {
    Buy(ShopItemIndex::kRevive);
}

void GUIManager::Buy(std::size_t item) {
    const std::int32_t price = shopPrices[item];
    const std::int32_t balance = SaveManager::GetCoins();
    // An exact match is enough: with 500 coins and a price of 500 the purchase goes through and
    // leaves 0.
    if (balance < price) {
        GetScene().Events().Emit("purchaseRefused", "interface", kItems[item].name, price);
        return;
    }
    SaveManager::SetCoins(balance - price);
    kItems[item].modifyStock(1);
    if (KestruneEventManager* analytics = KestruneEventManager::Instance()) {
        analytics->SendSpendVirtualCurrency();
    }
    // Runs after both the coins and the stock have changed, so the texts show the result of this
    // purchase.
    UpdateShop();
    GetScene().Events().Emit("purchase", "interface", kItems[item].name, price);
    GetScene().Events().Emit("balance", "interface", kItems[item].name, SaveManager::GetCoins());
    MissionManager::Instance()->ShopEvent(kItems[item].name);
}

void GUIManager::ActivateSpeed() {
    ActivateStartPowerUp(ShopItemIndex::kExtraSpeed);
}

void GUIManager::ActivateShield() {
    ActivateStartPowerUp(ShopItemIndex::kShield);
}

void GUIManager::ActivateSonicWave() {
    ActivateStartPowerUp(ShopItemIndex::kSonicWave);
}

// Takes only the three start items; any index other than speed or shield falls through to the
// sonic wave branch. The effect is tried first and the stock is charged only afterwards.
void GUIManager::ActivateStartPowerUp(std::size_t item) {
    const ShopItem& power = kItems[item];
    if (startPowerAct || showPause || power.stock() < 1) {
        GetScene().Events().Emit("offerRefused", "interface", power.name);
        return;
    }
    // The stock pays for an effect that takes hold: a tap before the controls are on, or while the same
    // effect already runs, keeps the item and leaves the offer open.
    PlayerManager& player = *PlayerManager::Instance();
    bool tookHold = false;
    if (item == ShopItemIndex::kExtraSpeed) {
        tookHold = player.ExtraSpeed();
    } else if (item == ShopItemIndex::kShield) {
        tookHold = player.RaiseShield();
    } else {
        PowerUpMain& pickups = *LevelGenerator::Instance()->powerUpMain;
        // SetSonicBlastFirst is not asked for a result, so the conditions are checked here. A
        // blast that is already set counts as running and costs nothing.
        tookHold = player.subEnabled && !player.sinking && !pickups.sonicBlastFirst;
        if (tookHold) {
            pickups.SetSonicBlastFirst();
        }
    }
    if (!tookHold) {
        GetScene().Events().Emit("offerRefused", "interface", power.name);
        return;
    }
    // Refuses further taps and ends the offer window the next time MovePowerUpSelection checks it.
    startPowerAct = true;
    power.modifyStock(-1);
    GetScene().Events().Emit("offerTaken", "interface", power.name);
}

void GUIManager::EndStartOffer() {
    // Stopped first, so that the sequence cannot start another slide after the buttons are put
    // away. A stopped sequence no longer reaches its own reset of startPowerAct, hence the line
    // below.
    StopSequence("MovePowerUpSelection");
    startPowerAct = false;
    for (std::size_t k = StartPowerUpIndex::kExtraSpeed; k <= StartPowerUpIndex::kSonicWave; ++k) {
        SceneObject* button = startPowerUps[k];
        const Vec3 local = button->LocalPosition();
        button->SetLocalPosition(Vec3{local.x, -45.0f, local.z}, Motion::Teleport);
        button->SetActive(false);
    }
}

void GUIManager::ShowStartPowerUps() {
    const bool offered[] = {SaveManager::GetExtraSpeed() > 0, SaveManager::GetShield() > 0,
                            SaveManager::GetSonicWave() > 0};
    // x of the first, second and third offered button, by the number of buttons offered.
    constexpr float kOfferX[4][3] = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-7.5f, 7.5f, 0.0f}, {-15.0f, 0.0f, 15.0f}};
    constexpr float kOfferY = -40.0f;
    std::size_t count = 0;
    // Counted before any button is placed, because the x positions depend on the total. With speed
    // and sonic wave in stock but no shield, count is 2: speed goes to -7.5 and sonic wave to 7.5,
    // leaving no gap.
    for (const bool isOffered : offered) {
        count += isOffered ? 1 : 0;
    }
    std::size_t place = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (!offered[k]) {
            continue;
        }
        SceneObject* button = startPowerUps[k];
        button->SetLocalPosition(Vec3{kOfferX[count][place], kOfferY, 0.0f}, Motion::Teleport);
        button->SetActive(true);
        ++place;
    }
    GetScene().Events().Emit("offer", "interface", "StartPowerUps", static_cast<double>(count));
    // EndStartOffer stops the sequence by this name, so the two must match.
    StartSequence(MovePowerUpSelection(offered[0], offered[1], offered[2]), "MovePowerUpSelection");
}

Sequence GUIManager::MovePowerUpSelection(bool speed, bool shield, bool sonic) {
    constexpr float kSlideSec = 0.4f;
    // Fixed when the offer starts: taking the last item drops its stock to 0, yet its button still
    // has to slide out. The array lives in the coroutine's frame, so the lambda's reference to it
    // stays valid across the waits.
    const bool offered[] = {speed, shield, sonic};
    const auto slideOffered = [this, &offered](float y, bool hide) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (offered[k]) {
                SceneObject* button = startPowerUps[k];
                StartSequence(MoveMenu(button, button->LocalPosition().x, y, kSlideSec, hide));
            }
        }
    };

    co_await WaitSeconds{0.5};
    slideOffered(-28.5f, false);

    // The offer window: 3 s of unpaused time, left early when a power-up is taken.
    double elapsed = 0.0;
    bool taken = false;
    while (elapsed <= 3.0) {
        // Paused frames add nothing: a pause 1 s into the window leaves 2 s after resuming.
        if (!showPause) {
            elapsed += GetScene().GetTime().DeltaTime();
        }
        if (startPowerAct) {
            taken = true;
            break;
        }
        // Gives control back once per frame; without it a paused game would loop here forever.
        co_await WaitFrame{};
    }
    if (!taken) {
        // Nothing was taken, so startPowerAct is still false and needs no reset.
        slideOffered(-45.0f, true);
        co_return;
    }
    co_await WaitSeconds{0.1};
    slideOffered(-40.0f, true);
    // Longer than the 0.4 s slide, so taps stay refused until the buttons are gone. Only then is
    // the flag cleared for the next offer.
    co_await PauseAwareWait(0.5, &showPause);
    startPowerAct = false;
}

} // namespace dw
