#pragma once

#include "platform/ad_provider.h"
#include "platform/component.h"
#include "services/house_ad_faults.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class SceneObject;
class TextLabel;

/// The objects of one full-screen ad card, built by the scene. The card's root covers the screen and
/// catches every press that misses its buttons, so the game underneath takes none.
struct HouseAdCard {
    /// Active while the card is up.
    SceneObject* root = nullptr;
    /// Closes the card; its press reaches the provider through an AdCardButton on it.
    SceneObject* closeButton = nullptr;
    /// The countdown to the close button, or the clip's reward status.
    TextLabel* status = nullptr;
    /// Rewarded clip only: the progress bar's fill, whose x scale runs from 0 to 1.
    SceneObject* progressFill = nullptr;
    /// Rewarded clip only: crosses the clip from `travelFromX` to `travelToX` as it plays.
    SceneObject* traveller = nullptr;
    float travelFromX = 0.0f;
    float travelToX = 0.0f;
};

/// Our own ad service: interstitials and a rewarded video shown inside the game window as cards of
/// the game's own art, worked with the game's own buttons. Loads take a short while of game time, so
/// headless runs stay deterministic. An interstitial can be closed after a countdown; a rewarded clip
/// pays (the Rewarded event) only when it has played to its end, and closing it earlier forfeits the
/// reward. `faults` makes it fail on purpose. It reports through the handlers' queues only.
class HouseAdProvider : public Component, public AdProvider {
  public:
    HouseAdCard interstitialCard;
    HouseAdCard videoCard;
    HouseAdFaults faults;
    float loadSec = 1.0f;
    float slowLoadSec = 12.0f;
    /// Seconds before an interstitial's close button shows.
    float closeDelaySec = 3.0f;
    /// Length of the rewarded clip.
    float clipSec = 6.0f;
    /// What a rewarded clip pays, as an ad network's reward setting would.
    double rewardAmount = 50.0;
    std::string rewardType = "coins";

    HouseAdProvider();
    /// Counts loads down and plays the card that is up.
    void Tick(float dtSec) override;

    void SetAppPauseOnBackground(bool pause) override { pausesInBackground_ = pause; }
    void Initialize(const std::string& applicationId) override;
    InterstitialId CreateInterstitial(const std::string& unitId) override;
    void AttachInterstitialHandlers(InterstitialId ad, const AdHandlers& handlers) override;
    void LoadInterstitial(InterstitialId ad, const AdRequest& request) override;
    bool IsInterstitialLoaded(InterstitialId ad) const override;
    void ShowInterstitial(InterstitialId ad) override;
    void DestroyInterstitial(InterstitialId ad) override;
    RewardBasedVideoAd& RewardBasedVideo() override { return video_; }

    /// A press on a card's close button (from its AdCardButton).
    void ClosePressed(const SceneObject& button);

    const std::string& ApplicationId() const { return applicationId_; }
    /// The test devices of the latest request.
    const std::vector<std::string>& LastTestDevices() const { return lastTestDevices_; }
    bool PausesInBackground() const { return pausesInBackground_; }
    /// Interstitials created and not destroyed.
    std::size_t InterstitialCount() const { return interstitials_.size(); }
    /// Attachments of handlers on the rewarded video, one per attach not detached.
    std::size_t VideoHandlerCount() const;

  private:
    enum class State : std::uint8_t { Idle, Loading, Loaded, Showing, Spent };
    enum class Outcome : std::uint8_t { Fill, NoFill, Error, NotInitialised };

    /// One ad's loading and showing, and the handlers it reports to.
    struct Slot {
        State state = State::Idle;
        Outcome outcome = Outcome::Fill;
        double loadLeftSec = 0.0;
        std::string unitId;
        std::vector<AdHandlers> handlers;
    };
    struct Interstitial {
        InterstitialId id = 0;
        Slot slot;
    };

    class Video : public RewardBasedVideoAd {
      public:
        explicit Video(HouseAdProvider& owner) : owner_(owner) {}
        void AttachHandlers(const AdHandlers& handlers) override;
        void DetachHandlers(const AdHandlers& handlers) override;
        void LoadAd(const AdRequest& request, const std::string& unitId) override;
        bool IsLoaded() const override { return slot.state == State::Loaded; }
        void Show() override;

        Slot slot;

      private:
        HouseAdProvider& owner_;
    };

    Interstitial* Find(InterstitialId ad);
    const Interstitial* Find(InterstitialId ad) const;
    void StartLoad(Slot& slot, const AdRequest& request);
    void FinishLoad(Slot& slot, AdKind kind, InterstitialId ad);
    static void Post(const Slot& slot, AdEvent event);
    static AdEvent Event(AdKind kind, AdEventType type, InterstitialId ad);
    /// True when no card is up; otherwise the show fails with a message.
    bool CanShow(const Slot& slot, AdKind kind, InterstitialId ad);

    // The cards (house_ad_cards.cpp).
    void ShowCard(HouseAdCard& card);
    void HideCard(HouseAdCard& card);
    void PlayInterstitialCard();
    void PlayVideoCard();
    void CloseInterstitialCard();
    void CloseVideoCard();
    void EmitCard(const char* ev, AdKind kind);

    std::string applicationId_;
    bool initialised_ = false;
    bool pausesInBackground_ = false;
    std::vector<std::string> lastTestDevices_;
    std::vector<Interstitial> interstitials_;
    InterstitialId nextId_ = 1;
    Video video_;
    /// The interstitial on the screen (0: none), and whether the clip is.
    InterstitialId showingInterstitial_ = 0;
    bool showingVideo_ = false;
    /// Seconds the card on the screen has been up.
    double cardSec_ = 0.0;
    bool closeShown_ = false;
    bool rewardSent_ = false;
    /// The clip on the screen closes itself halfway (the close-early fault when it was shown).
    bool clipCutShort_ = false;
};

/// On a card's close button: the interface sends its press as the message "Pressed".
class AdCardButton : public Component {
  public:
    HouseAdProvider* provider = nullptr;
    void OnMessage(std::string_view message) override;
};

} // namespace dw
