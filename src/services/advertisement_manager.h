#pragma once

#include "interface/ad_requests.h"
#include "platform/ad_provider.h"
#include "platform/component.h"
#include "platform/sequence.h"
#include "platform/singleton.h"
#include "services/ad_identifiers.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dw {

class SceneObject;

/// Keeps one interstitial and one rewarded video loaded from the ad provider and turns the provider's
/// events into game actions: a closed interstitial restarts the run, a rewarded video pays coins and
/// refreshes the shop when it closes. Provider events are queued and handled in this component's
/// frame tick, whatever thread the provider reported them on. A failed load is tried again after a
/// delay that doubles with each failure in a row, up to a cap.
class AdvertisementManager : public Component,
                             public ManagerSingleton<AdvertisementManager>,
                             public AdRequests {
  public:
    /// Seconds before the first new try after a failed load; each failure in a row doubles it.
    static constexpr double kFirstRetrySec = 2.0;
    static constexpr double kMaxRetrySec = 60.0;
    /// How long the "no video" notice stays up.
    static constexpr double kNoticeSec = 2.0;

    /// The ad service; without one no ad is ever ready.
    AdProvider* provider = nullptr;
    AdIdentifiers identifiers;
    /// True uses the test units, false the production units.
    bool showTestAds = true;
    /// Shown for a while when the player asks for a rewarded video and none is ready.
    SceneObject* noVideoNotice = nullptr;

    /// The interstitial loaded or loading (0: none); owned here, destroyed before it is replaced.
    AdProvider::InterstitialId interstitial = 0;
    /// The provider's shared rewarded video once bound; not owned.
    RewardBasedVideoAd* rewardBasedVideo = nullptr;

    AdvertisementManager();
    /// Registers the singleton and starts the ads.
    void SceneStart() override;
    /// Handles the provider events queued since the last frame.
    void Tick(float dtSec) override;

    /// Initialises the provider and loads both advertisements.
    void StartAds();
    /// Shows the interstitial when it is loaded (or keeps the one already showing). True when one is
    /// on its way: its close, or its failure to show, restarts the run.
    bool ShowAds() override;
    /// Shows the rewarded video when it is loaded (or keeps the one already showing). Otherwise shows
    /// the "no video" notice and returns false.
    bool WatchAds() override;
    /// True from a show until the ad has closed or failed to show.
    bool IsShowingAd() const override { return interstitialShowing_ || videoShowing_; }
    /// Destroys the interstitial there is and creates and loads a fresh one.
    void InitInterstitial();
    /// Binds the shared rewarded video (its handlers attached once) and loads it.
    void InitRewardedVideo();

    // The provider's events, handled on the frame thread.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    /// Pays the reward through the shop; an amount that is not a finite number of 0 or more is refused.
    void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
    /// A show that could not happen: the ad is loaded afresh, and an interstitial's run restarts as
    /// its close would have restarted it.
    void HandleShowFailed(AdKind kind, const std::string& message);

    /// The wait before the next try after `failures` failed loads in a row (from 1).
    static double RetryDelaySec(std::int32_t failures);
    /// A double as its shortest text that reads back the same: 10 gives "10", 2.5 gives "2.5".
    static std::string DoubleText(double value);

  private:
    void Handle(const AdEvent& event);
    void HandleInterstitial(const AdEvent& event);
    void HandleRewardedVideo(const AdEvent& event);
    AdRequest BuildRequest() const;
    /// Counts a failed load and schedules the next try of that kind.
    void ScheduleRetry(AdKind kind);
    Sequence RetryLoad(AdKind kind, double delaySec);
    Sequence ShowNoVideoNotice();
    void Emit(const char* ev, AdKind kind, double value = 0.0);

    std::shared_ptr<AdEventQueue> events_;
    bool interstitialShowing_ = false;
    bool videoShowing_ = false;
    std::int32_t interstitialFailures_ = 0;
    std::int32_t videoFailures_ = 0;
};

} // namespace dw
