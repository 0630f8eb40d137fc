#pragma once

namespace dw {

class GUIManager;
class Scene;

/// Builds the advertising into the scene: the AdvertisementManager with the account settings in test
/// mode, our own HouseAdProvider as its provider, the provider's two full-screen cards (an
/// interstitial poster with a close button after a countdown, a rewarded clip with a progress bar) and
/// the notice for a rewarded video that is not ready. The interface asks for ads through the manager.
void BuildAdvertising(Scene& scene, GUIManager& gui);

} // namespace dw
