#pragma once

#include "platform/ad_event_queue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dw {

/// An ad request: the devices whose requests the ad network answers with test ads.
struct AdRequest {
    std::vector<std::string> testDevices;
    void AddTestDevice(std::string device) { testDevices.push_back(std::move(device)); }
};

/// Handlers as a provider holds them: a handler whose queue is gone (its game was torn down) is
/// skipped, so an ad that outlives the game never reports into freed memory.
using AdHandlers = std::weak_ptr<AdEventQueue>;

/// The provider's single shared rewarded video. Handlers attached twice report twice, so whoever
/// reloads it detaches its handlers before attaching them again.
class RewardBasedVideoAd {
  public:
    virtual ~RewardBasedVideoAd() = default;
    /// Attaches handlers for the video's events: loaded, failed to load, failed to show, opening,
    /// started, rewarded, closed, leaving the application.
    virtual void AttachHandlers(const AdHandlers& handlers) = 0;
    /// Detaches one attachment of these handlers; does nothing when they are not attached.
    virtual void DetachHandlers(const AdHandlers& handlers) = 0;
    /// Loads a video for the unit; Loaded or FailedToLoad follows.
    virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded video; Opening, Started, Rewarded (when watched to the end) and Closed follow,
    /// or FailedToShow.
    virtual void Show() = 0;
};

/// What the game asks of an advertising service. Ids of interstitials are the provider's; 0 is none.
class AdProvider {
  public:
    using InterstitialId = std::uint32_t;

    virtual ~AdProvider() = default;
    /// Whether the app pauses while it is in the background behind an ad (on systems that do that).
    virtual void SetAppPauseOnBackground(bool pause) = 0;
    virtual void Initialize(const std::string& applicationId) = 0;

    virtual InterstitialId CreateInterstitial(const std::string& unitId) = 0;
    /// Attaches handlers for the interstitial's events: loaded, failed to load, failed to show,
    /// opening, closed, leaving the application.
    virtual void AttachInterstitialHandlers(InterstitialId ad, const AdHandlers& handlers) = 0;
    /// Loads the interstitial; Loaded or FailedToLoad follows.
    virtual void LoadInterstitial(InterstitialId ad, const AdRequest& request) = 0;
    virtual bool IsInterstitialLoaded(InterstitialId ad) const = 0;
    /// Shows the loaded interstitial; Opening and Closed follow, or FailedToShow.
    virtual void ShowInterstitial(InterstitialId ad) = 0;
    /// Releases the interstitial; it reports nothing more.
    virtual void DestroyInterstitial(InterstitialId ad) = 0;

    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
};

} // namespace dw
