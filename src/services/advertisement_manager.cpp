/*
 * Keeps an interstitial and a rewarded video loaded, shows them on request and turns the
 * provider's events into game actions. StartAds must run first, since it creates both ads. Events
 * gather in a shared queue, which Tick drains, and Handle routes them to the interstitial or the
 * video branch. Closing an ad or failing to show it requests the next one, and a failed load is
 * retried after a growing delay. The two showing flags cover the time from a show request to its
 * close or failure.
 */
#include "services/advertisement_manager.h"

#include "interface/gui_manager.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "progress/save_manager.h"
#include "services/kestrune_event_manager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dw {

namespace {

/// The two leaving-the-application lines begin with 38 asterisks and a space.
const std::string kStars(38, '*');

const char* KindName(AdKind kind) {
    return kind == AdKind::Interstitial ? "interstitial" : "rewardedVideo";
}

} // namespace

AdvertisementManager::AdvertisementManager() : events_(std::make_shared<AdEventQueue>()) {}

void AdvertisementManager::SceneStart() {
    // A second instance stops here, so it requests no ads of its own.
    if (!RegisterInstance(*this)) {
        GetLog().Warning("There are more than one AdvertisementManager");
        return;
    }
    StartAds();
}

void AdvertisementManager::StartAds() {
    if (provider == nullptr) {
        GetLog().Warning("No ad provider: no advertisement will be shown");
        return;
    }
    provider->SetAppPauseOnBackground(true);
    provider->Initialize(identifiers.applicationId);
    InitRewardedVideo();
    InitInterstitial();
}

AdRequest AdvertisementManager::BuildRequest() const {
    AdRequest request;
    for (const std::string& device : identifiers.testDevices) {
        request.AddTestDevice(device);
    }
    return request;
}

void AdvertisementManager::InitInterstitial() {
    const std::string& unit =
        showTestAds ? identifiers.interstitialTestUnit : identifiers.interstitialLiveUnit;
    // An id of 0 means no interstitial exists yet. An earlier one is destroyed first, and because
    // HandleInterstitial compares ids, its late events no longer match.
    if (interstitial != 0) {
        provider->DestroyInterstitial(interstitial);
    }
    interstitial = provider->CreateInterstitial(unit);
    provider->AttachInterstitialHandlers(interstitial, events_);
    provider->LoadInterstitial(interstitial, BuildRequest());
    Emit("adRequested", AdKind::Interstitial);
}

void AdvertisementManager::InitRewardedVideo() {
    const std::string& unit =
        showTestAds ? identifiers.rewardedVideoTestUnit : identifiers.rewardedVideoLiveUnit;
    // The video is the provider's single shared object: detaching first keeps one attachment of the
    // handlers however often it is reloaded, so one reward pays once.
    if (rewardBasedVideo != nullptr) {
        rewardBasedVideo->DetachHandlers(events_);
        rewardBasedVideo = nullptr;
    }
    rewardBasedVideo = &provider->RewardBasedVideo();
    rewardBasedVideo->AttachHandlers(events_);
    rewardBasedVideo->LoadAd(BuildRequest(), unit);
    Emit("adRequested", AdKind::RewardedVideo);
}

bool AdvertisementManager::ShowAds() {
    // A call during a running show answers true without showing twice; false means that no show
    // was started, so no close event will follow.
    if (interstitialShowing_) {
        return true;
    }
    if (provider == nullptr || interstitial == 0 || !provider->IsInterstitialLoaded(interstitial)) {
        Emit("adUnavailable", AdKind::Interstitial);
        return false;
    }
    interstitialShowing_ = true;
    provider->ShowInterstitial(interstitial);
    return true;
}

bool AdvertisementManager::WatchAds() {
    if (videoShowing_) {
        return true;
    }
    if (rewardBasedVideo == nullptr || !rewardBasedVideo->IsLoaded()) {
        Emit("adUnavailable", AdKind::RewardedVideo);
        if (noVideoNotice != nullptr) {
            // A notice still up would hide the new one when its own time ran out, so the old
            // sequence is stopped and the full kNoticeSec starts again.
            StopSequence("NoVideoNotice");
            StartSequence(ShowNoVideoNotice(), "NoVideoNotice");
        }
        return false;
    }
    videoShowing_ = true;
    rewardBasedVideo->Show();
    return true;
}

Sequence AdvertisementManager::ShowNoVideoNotice() {
    noVideoNotice->SetActive(true);
    co_await WaitSeconds{kNoticeSec};
    noVideoNotice->SetActive(false);
}

void AdvertisementManager::Tick(float /*dtSec*/) {
    // Queued events take effect only here, so restarting the game or replacing an ad happens
    // within the frame and not inside a provider callback.
    for (const AdEvent& event : events_->TakeAll()) {
        Handle(event);
    }
}

void AdvertisementManager::Handle(const AdEvent& event) {
    // Show failures are settled before the split by kind, which is why both switches below leave
    // FailedToShow empty.
    if (event.type == AdEventType::FailedToShow) {
        // Only a show that this manager asked for and that is still awaited can fail.
        const bool awaited = event.kind == AdKind::Interstitial
                                 ? interstitialShowing_ && event.ad == interstitial
                                 : videoShowing_;
        if (awaited) {
            HandleShowFailed(event.kind, event.message);
        }
        return;
    }
    if (event.kind == AdKind::Interstitial) {
        HandleInterstitial(event);
    } else {
        HandleRewardedVideo(event);
    }
}

void AdvertisementManager::HandleInterstitial(const AdEvent& event) {
    // A destroyed interstitial's events may still be on their way; it has been replaced.
    if (event.ad != interstitial) {
        return;
    }
    switch (event.type) {
    case AdEventType::Loaded:
        HandleOnAdLoaded();
        break;
    case AdEventType::FailedToLoad:
        HandleOnAdFailedToLoad(event.message);
        break;
    case AdEventType::Opening:
        HandleOnAdOpened();
        break;
    case AdEventType::Closed:
        HandleOnAdClosed();
        break;
    case AdEventType::LeavingApplication:
        HandleOnAdLeavingApplication();
        break;
    case AdEventType::FailedToShow:
    case AdEventType::Started:
    case AdEventType::Rewarded:
        break;
    }
}

void AdvertisementManager::HandleRewardedVideo(const AdEvent& event) {
    switch (event.type) {
    case AdEventType::Loaded:
        HandleRewardBasedVideoLoaded();
        break;
    case AdEventType::FailedToLoad:
        HandleRewardBasedVideoFailedToLoad(event.message);
        break;
    case AdEventType::Opening:
        HandleRewardBasedVideoOpened();
        break;
    case AdEventType::Started:
        HandleRewardBasedVideoStarted();
        break;
    case AdEventType::Rewarded:
        HandleRewardBasedVideoRewarded(event.rewardAmount, event.rewardType);
        break;
    case AdEventType::Closed:
        HandleRewardBasedVideoClosed();
        break;
    case AdEventType::LeavingApplication:
        HandleRewardBasedVideoLeftApplication();
        break;
    case AdEventType::FailedToShow:
        break;
    }
}

void AdvertisementManager::HandleOnAdLoaded() {
    GetLog().Info("HandleAdLoaded event received");
    // A good load ends the run of failures, so the next failure waits the first delay again.
    interstitialFailures_ = 0;
    Emit("adLoaded", AdKind::Interstitial);
}

void AdvertisementManager::HandleOnAdFailedToLoad(const std::string& message) {
    GetLog().Info("HandleFailedToReceiveAd event received with message: " + message);
    ScheduleRetry(AdKind::Interstitial);
}

void AdvertisementManager::HandleOnAdOpened() {
    GetLog().Info("HandleAdOpened event received");
    Emit("adShown", AdKind::Interstitial);
}

void AdvertisementManager::HandleOnAdClosed() {
    GetLog().Info("HandleAdClosed event received");
    // Cleared before the game restarts; otherwise a later ShowAds would answer true with no ad on
    // screen. A shown interstitial is replaced by a new one, not loaded again.
    interstitialShowing_ = false;
    Emit("adClosed", AdKind::Interstitial);
    InitInterstitial();
    GUIManager::Instance()->RestartGame();
}

void AdvertisementManager::HandleOnAdLeavingApplication() {
    GetLog().Info(kStars + " HandleAdLeavingApplication event received");
}

void AdvertisementManager::HandleRewardBasedVideoLoaded() {
    GetLog().Info("HandleRewardBasedVideoLoaded event received");
    videoFailures_ = 0;
    Emit("adLoaded", AdKind::RewardedVideo);
}

void AdvertisementManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    GetLog().Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    ScheduleRetry(AdKind::RewardedVideo);
}

void AdvertisementManager::HandleRewardBasedVideoOpened() {
    GetLog().Info("HandleRewardBasedVideoOpened event received");
    Emit("adShown", AdKind::RewardedVideo);
}

void AdvertisementManager::HandleRewardBasedVideoStarted() {
    GetLog().Info("HandleRewardBasedVideoStarted event received");
}

void AdvertisementManager::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
    GetLog().Info("HandleRewardBasedVideoRewarded event received for " + DoubleText(amount) + " " + type);
    // NaN, the infinities and negative amounts stop here; an amount of 0 passes and goes the
    // normal way.
    if (!std::isfinite(amount) || amount < 0.0) {
        GetLog().Warning("Reward of " + DoubleText(amount) + " " + type +
                         " refused: a reward must be a finite number of 0 or more; the balance is unchanged");
        Emit("rewardRefused", AdKind::RewardedVideo);
        return;
    }
    // The event reports what the balance gained, not the amount offered: 90 coins before and 100
    // after give 10. Both are widened to double first, so the subtraction cannot overflow a 32-bit
    // integer.
    const std::int32_t before = SaveManager::GetCoins();
    GUIManager::Instance()->RewardCoin(amount);
    Emit("rewardPaid", AdKind::RewardedVideo,
         static_cast<double>(SaveManager::GetCoins()) - static_cast<double>(before));
    if (KestruneEventManager* analytics = KestruneEventManager::Instance()) {
        analytics->SendCustomEvent("reward_from_ad");
    }
}

void AdvertisementManager::HandleRewardBasedVideoClosed() {
    GetLog().Info("HandleRewardBasedVideoClosed event received");
    // Closing pays nothing by itself: coins come only from the Rewarded event, so a video closed
    // without one leaves the balance alone.
    videoShowing_ = false;
    Emit("adClosed", AdKind::RewardedVideo);
    InitRewardedVideo();
    StartSequence(GUIManager::Instance()->UpdateShopText(), "UpdateShopText");
}

void AdvertisementManager::HandleRewardBasedVideoLeftApplication() {
    GetLog().Info(kStars + " HandleRewardBasedVideoLeftApplication event received");
}

// A failed show ends like a closed one: flag down, next ad requested. The interstitial branch also
// restarts the game, so play does not hang on a Closed event that may not come; for the video the
// player gets the notice instead.
void AdvertisementManager::HandleShowFailed(AdKind kind, const std::string& message) {
    GetLog().Warning(std::string(kind == AdKind::Interstitial ? "The interstitial" : "The rewarded video") +
                     " could not be shown: " + message);
    Emit("adShowFailed", kind);
    if (kind == AdKind::Interstitial) {
        interstitialShowing_ = false;
        InitInterstitial();
        GUIManager::Instance()->RestartGame();
        return;
    }
    videoShowing_ = false;
    InitRewardedVideo();
    if (noVideoNotice != nullptr) {
        StopSequence("NoVideoNotice");
        StartSequence(ShowNoVideoNotice(), "NoVideoNotice");
    }
}

// Doubles the first delay once per further failure: counts 0 and 1 give kFirstRetrySec, 2 gives
// twice that, 3 four times, up to kMaxRetrySec. The loop ends at the cap, so a high count costs no
// extra rounds.
double AdvertisementManager::RetryDelaySec(std::int32_t failures) {
    double delay = kFirstRetrySec;
    for (std::int32_t k = 1; k < failures && delay < kMaxRetrySec; ++k) {
        delay *= 2.0;
    }
    return delay < kMaxRetrySec ? delay : kMaxRetrySec;
}

void AdvertisementManager::ScheduleRetry(AdKind kind) {
    const char* name = kind == AdKind::Interstitial ? "RetryInterstitial" : "RetryRewardedVideo";
    std::int32_t& failures = kind == AdKind::Interstitial ? interstitialFailures_ : videoFailures_;
    // The count stops at 1000, so it cannot overflow however long loading keeps failing.
    failures += failures < 1000 ? 1 : 0;
    const double delay = RetryDelaySec(failures);
    Emit("adFailed", kind, delay);
    // One retry per kind waits at a time; a failure that comes meanwhile raises the count but
    // neither restarts nor lengthens the wait.
    if (!IsSequenceRunning(name)) {
        StartSequence(RetryLoad(kind, delay), name);
    }
}

Sequence AdvertisementManager::RetryLoad(AdKind kind, double delaySec) {
    co_await WaitSeconds{delaySec};
    if (kind == AdKind::Interstitial) {
        InitInterstitial();
    } else {
        InitRewardedVideo();
    }
}

// Looks for the fewest digits that read back as exactly the same double. For 2.5, the text without
// decimals reads back as 2, so one decimal is tried and 2.5 is returned.
std::string AdvertisementManager::DoubleText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0.0 ? "Infinity" : "-Infinity";
    }
    // Room enough: below 1e15 with 20 decimals the text has a sign, up to 16 digits, a point and
    // the decimals, under 40 characters in all.
    char text[64];
    const double magnitude = std::fabs(value);
    // Plain decimals in the range where they stay short, as 10, 2.5 or 0.001; exponents beyond it.
    if (magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15)) {
        for (int decimals = 0; decimals <= 20; ++decimals) {
            std::snprintf(text, sizeof text, "%.*f", decimals, value);
            if (std::strtod(text, nullptr) == value) {
                return text;
            }
        }
    }
    // Also reached by small values that 20 decimals cannot reproduce. 17 significant digits
    // identify any double, so the last round matches at the latest; 1e15 matches in the first, as
    // 1e+15.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

void AdvertisementManager::Emit(const char* ev, AdKind kind, double value) {
    GetScene().Events().Emit(ev, "ads", KindName(kind), value);
}

} // namespace dw
