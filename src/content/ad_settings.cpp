/*
 * Builds a fresh AdIdentifiers on each call and returns it by value, so one caller's edits do not
 * change what the next call returns.
 */
#include "content/ad_settings.h"

namespace dw {

AdIdentifiers AdAccountSettings() {
    AdIdentifiers ids;
    ids.applicationId = "deepwake-placeholder-app-id";
    // Test and live units fill separate fields; nothing here picks between them, so the choice
    // falls to whoever reads the result.
    ids.interstitialTestUnit = "deepwake-placeholder-interstitial-test-unit";
    ids.rewardedVideoTestUnit = "deepwake-placeholder-rewarded-video-test-unit";
    ids.interstitialLiveUnit = "deepwake-placeholder-interstitial-live-unit";
    ids.rewardedVideoLiveUnit = "deepwake-placeholder-rewarded-video-live-unit";
    ids.testDevices = {"00000000000000000000000000000001", "00000000000000000000000000000002",
                       "00000000000000000000000000000003", "00000000000000000000000000000004",
                       "00000000000000000000000000000005"};
    return ids;
}

} // namespace dw
