#pragma once

namespace dw {

/// What the interface asks of the advertising service. The interface works
/// without one: "Retry" then restarts the run at once, and "BuyAdvertisement"
/// has nothing to show.
class AdRequests {
  public:
    virtual ~AdRequests() = default;
    /// Shows an interstitial when one is loaded. True when one is on its way to
    /// the screen: its close (or a failure to show it) must then call
    /// GUIManager::RestartGame. False when there is none to show.
    virtual bool ShowAds() = 0;
    /// Shows a rewarded video when one is loaded; its reward comes back through
    /// GUIManager::RewardCoin. False when there is none to show.
    virtual bool WatchAds() = 0;
    /// True while an ad is on the screen: the game underneath then takes no keys.
    virtual bool IsShowingAd() const = 0;
};

} // namespace dw
