/*
 * Stands in for an ad platform in tests: calls from the code under test are written to public
 * lists and flags, and no ad loads by itself. A test reads those lists, sets the loaded state by
 * hand, and calls Fire to send an event through the handlers attached earlier. Interstitials are
 * known by ids that lead back into the list of created unit ids, while the single video has no id.
 * Loads of both kinds end up in one list, in call order.
 */
#pragma once

#include "platform/ad_provider.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dw::test {

/// An ad provider that records what it is asked and reports only the events a test fires.
class FakeAdProvider : public AdProvider {
  public:
    struct Load {
        AdKind kind;
        std::string unitId;
        std::vector<std::string> testDevices;
    };

    class Video : public RewardBasedVideoAd {
      public:
        void AttachHandlers(const AdHandlers& handlers) override { attached.push_back(handlers); }
        // Handlers are weak references, so two entries match when neither orders before the other
        // by owner. That still finds the right entry after its queue has gone, when lock() would
        // give null for every such entry. One call removes one entry, so handlers attached twice
        // need two detaches.
        void DetachHandlers(const AdHandlers& handlers) override {
            const auto found = std::find_if(attached.begin(), attached.end(), [&](const AdHandlers& entry) {
                return !entry.owner_before(handlers) && !handlers.owner_before(entry);
            });
            if (found != attached.end()) {
                attached.erase(found);
            }
        }
        void LoadAd(const AdRequest& request, const std::string& unitId) override {
            loads->push_back({AdKind::RewardedVideo, unitId, request.testDevices});
        }
        bool IsLoaded() const override { return loaded; }
        void Show() override { ++shows; }

        std::vector<AdHandlers> attached;
        std::vector<Load>* loads = nullptr;
        bool loaded = false;
        int shows = 0;
    };

    // The video writes into this object's own list through a pointer, so the provider must stay
    // where it was built: a copied pointer would still lead to the source's list.
    FakeAdProvider() { video.loads = &loads; }

    void SetAppPauseOnBackground(bool pause) override { pausesInBackground = pause; }
    void Initialize(const std::string& applicationId) override { initialised.push_back(applicationId); }
    InterstitialId CreateInterstitial(const std::string& unitId) override {
        created.push_back(unitId);
        // The id is the count after adding, so the first ad is 1 and 0 stays free to mean none.
        return static_cast<InterstitialId>(created.size());
    }
    void AttachInterstitialHandlers(InterstitialId ad, const AdHandlers& handlers) override {
        interstitialHandlers.emplace_back(ad, handlers);
    }
    void LoadInterstitial(InterstitialId ad, const AdRequest& request) override {
        loads.push_back({AdKind::Interstitial, created.at(ad - 1), request.testDevices});
    }
    bool IsInterstitialLoaded(InterstitialId ad) const override { return ad == loadedInterstitial; }
    void ShowInterstitial(InterstitialId ad) override { shownInterstitials.push_back(ad); }
    void DestroyInterstitial(InterstitialId ad) override {
        destroyed.push_back(ad);
        // Stays true once set, so a test can check afterwards whether an ad was destroyed from
        // inside Fire.
        destroyedWhileReporting = destroyedWhileReporting || reporting_;
    }
    RewardBasedVideoAd& RewardBasedVideo() override { return video; }

    /// The latest interstitial created (0: none yet).
    InterstitialId Current() const { return static_cast<InterstitialId>(created.size()); }

    /// Reports an event of the latest interstitial, or of the video, to every handler attached to it.
    void Fire(AdKind kind, AdEventType type, double amount = 0.0, std::string message = {}) {
        AdEvent event;
        event.kind = kind;
        event.type = type;
        // With two interstitials created this is 2, and handlers attached to ad 1 hear nothing.
        // Destroying an ad does not change it.
        event.ad = kind == AdKind::Interstitial ? Current() : 0;
        event.message = std::move(message);
        event.rewardAmount = amount;
        event.rewardType = "coins";
        reporting_ = true;
        if (kind == AdKind::RewardedVideo) {
            for (const AdHandlers& handlers : video.attached) {
                Post(handlers, event);
            }
        } else {
            for (const auto& [ad, handlers] : interstitialHandlers) {
                if (ad == event.ad) {
                    Post(handlers, event);
                }
            }
        }
        reporting_ = false;
    }

    bool pausesInBackground = false;
    std::vector<std::string> initialised;
    std::vector<std::string> created;
    std::vector<InterstitialId> destroyed;
    std::vector<InterstitialId> shownInterstitials;
    std::vector<std::pair<InterstitialId, AdHandlers>> interstitialHandlers;
    std::vector<Load> loads;
    InterstitialId loadedInterstitial = 0;
    Video video;
    bool destroyedWhileReporting = false;

  private:
    static void Post(const AdHandlers& handlers, const AdEvent& event) {
        // lock() keeps the queue alive during the call; handlers whose owner has gone are skipped.
        if (const auto queue = handlers.lock()) {
            queue->Post(event);
        }
    }
    bool reporting_ = false;
};

} // namespace dw::test
