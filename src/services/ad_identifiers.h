#pragma once

#include <array>
#include <string>

namespace dw {

/// The account data an ad network gives its publisher: the application, an interstitial and a
/// rewarded-video unit for test mode and for production, and the test devices named in every request.
struct AdIdentifiers {
    std::string applicationId;
    std::string interstitialTestUnit;
    std::string rewardedVideoTestUnit;
    std::string interstitialLiveUnit;
    std::string rewardedVideoLiveUnit;
    std::array<std::string, 5> testDevices;
};

} // namespace dw
