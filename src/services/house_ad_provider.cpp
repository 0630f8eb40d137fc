/*
 * Simulates an ad service in game time. A load fixes its outcome at the start, counts down in Tick
 * and ends in a Loaded or FailedToLoad event; a show needs a loaded slot and a free screen, then
 * raises a card that Tick plays until it closes. Interstitials are looked up by id while the
 * single rewarded video is a member, but both use the same slot states and report by posting
 * events to the attached queues.
 */
#include "services/house_ad_provider.h"

#include "platform/scene.h"

#include <algorithm>

namespace dw {

namespace {

// Weak pointers have no ==, so they are matched by owner: if neither orders before the other they
// share a control block, which still holds after the queue has expired.
bool SameHandlers(const AdHandlers& a, const AdHandlers& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

HouseAdProvider::HouseAdProvider() : video_(*this) {}

void HouseAdProvider::Initialize(const std::string& applicationId) {
    applicationId_ = applicationId;
    initialised_ = true;
}

AdProvider::InterstitialId HouseAdProvider::CreateInterstitial(const std::string& unitId) {
    Interstitial ad;
    // Ids start at 1, leaving 0 to mean "no interstitial" and to fill the id in the video's
    // events.
    ad.id = nextId_++;
    ad.slot.unitId = unitId;
    interstitials_.push_back(std::move(ad));
    return interstitials_.back().id;
}

// The pointer holds only until the next create or destroy, as either can move the vector's
// elements; keep the id, not the pointer.
HouseAdProvider::Interstitial* HouseAdProvider::Find(InterstitialId ad) {
    const auto found = std::find_if(interstitials_.begin(), interstitials_.end(),
                                    [ad](const Interstitial& entry) { return entry.id == ad; });
    return found != interstitials_.end() ? &*found : nullptr;
}

const HouseAdProvider::Interstitial* HouseAdProvider::Find(InterstitialId ad) const {
    return const_cast<HouseAdProvider*>(this)->Find(ad);
}

void HouseAdProvider::AttachInterstitialHandlers(InterstitialId ad, const AdHandlers& handlers) {
    if (Interstitial* entry = Find(ad)) {
        entry->slot.handlers.push_back(handlers);
    }
}

void HouseAdProvider::LoadInterstitial(InterstitialId ad, const AdRequest& request) {
    if (Interstitial* entry = Find(ad)) {
        StartLoad(entry->slot, request);
    }
}

bool HouseAdProvider::IsInterstitialLoaded(InterstitialId ad) const {
    const Interstitial* entry = Find(ad);
    return entry != nullptr && entry->slot.state == State::Loaded;
}

void HouseAdProvider::ShowInterstitial(InterstitialId ad) {
    Interstitial* entry = Find(ad);
    if (entry == nullptr || !CanShow(entry->slot, AdKind::Interstitial, ad)) {
        return;
    }
    showingInterstitial_ = ad;
    entry->slot.state = State::Showing;
    ShowCard(interstitialCard);
    Post(entry->slot, Event(AdKind::Interstitial, AdEventType::Opening, ad));
}

void HouseAdProvider::DestroyInterstitial(InterstitialId ad) {
    // An ad destroyed while on the screen takes its card down without a Closed event.
    if (showingInterstitial_ == ad) {
        HideCard(interstitialCard);
        showingInterstitial_ = 0;
    }
    interstitials_.erase(std::remove_if(interstitials_.begin(), interstitials_.end(),
                                        [ad](const Interstitial& entry) { return entry.id == ad; }),
                         interstitials_.end());
}

std::size_t HouseAdProvider::VideoHandlerCount() const {
    return video_.slot.handlers.size();
}

void HouseAdProvider::Video::AttachHandlers(const AdHandlers& handlers) {
    slot.handlers.push_back(handlers);
}

void HouseAdProvider::Video::DetachHandlers(const AdHandlers& handlers) {
    const auto found =
        std::find_if(slot.handlers.begin(), slot.handlers.end(),
                     [&handlers](const AdHandlers& entry) { return SameHandlers(entry, handlers); });
    // Removes one match, so handlers attached twice need two detaches.
    if (found != slot.handlers.end()) {
        slot.handlers.erase(found);
    }
}

void HouseAdProvider::Video::LoadAd(const AdRequest& request, const std::string& unitId) {
    // A load while the clip plays would take it off the screen without its close.
    if (slot.state == State::Showing) {
        return;
    }
    slot.unitId = unitId;
    owner_.StartLoad(slot, request);
}

void HouseAdProvider::Video::Show() {
    if (!owner_.CanShow(slot, AdKind::RewardedVideo, 0)) {
        return;
    }
    slot.state = State::Showing;
    owner_.showingVideo_ = true;
    // Copied at show time, so changing the faults mid-clip does not alter the clip already
    // playing.
    owner_.clipCutShort_ = owner_.faults.closeEarly;
    owner_.ShowCard(owner_.videoCard);
    Post(slot, Event(AdKind::RewardedVideo, AdEventType::Opening, 0));
    Post(slot, Event(AdKind::RewardedVideo, AdEventType::Started, 0));
}

void HouseAdProvider::StartLoad(Slot& slot, const AdRequest& request) {
    lastTestDevices_ = request.testDevices;
    slot.state = State::Loading;
    slot.loadLeftSec = faults.slowLoad ? slowLoadSec : loadSec;
    // Decided now, not when the countdown ends: calling Initialize or changing the faults during a
    // load does not affect its result. Being uninitialised outranks the faults, and no-fill
    // outranks load-error when both are set.
    slot.outcome = !initialised_      ? Outcome::NotInitialised
                   : faults.noFill    ? Outcome::NoFill
                   : faults.loadError ? Outcome::Error
                                      : Outcome::Fill;
}

void HouseAdProvider::FinishLoad(Slot& slot, AdKind kind, InterstitialId ad) {
    if (slot.outcome == Outcome::Fill) {
        slot.state = State::Loaded;
        Post(slot, Event(kind, AdEventType::Loaded, ad));
        return;
    }
    slot.state = State::Idle;
    AdEvent failed = Event(kind, AdEventType::FailedToLoad, ad);
    failed.message = slot.outcome == Outcome::NoFill  ? "No fill: there is no ad for this request"
                     : slot.outcome == Outcome::Error ? "Load error: the ad could not be fetched"
                                                      : "The ad provider is not initialised";
    Post(slot, std::move(failed));
}

// A refusal posts FailedToShow but leaves the slot's state alone, so an ad blocked by another card
// stays Loaded and can be shown later. The checks run in order, so an unloaded ad is reported as
// not loaded even while another card is up.
bool HouseAdProvider::CanShow(const Slot& slot, AdKind kind, InterstitialId ad) {
    std::string problem;
    if (slot.state != State::Loaded) {
        problem = "the ad is not loaded";
    } else if (showingInterstitial_ != 0 || showingVideo_) {
        problem = "another ad is on the screen";
    } else if (faults.showError) {
        problem = "Show error: the ad could not be displayed";
    }
    if (problem.empty()) {
        return true;
    }
    AdEvent failed = Event(kind, AdEventType::FailedToShow, ad);
    failed.message = problem;
    Post(slot, std::move(failed));
    return false;
}

void HouseAdProvider::Post(const Slot& slot, AdEvent event) {
    for (const AdHandlers& handlers : slot.handlers) {
        // A queue that no longer exists is skipped, so its handlers may outlive it in the list.
        if (const auto queue = handlers.lock()) {
            queue->Post(event);
        }
    }
}

AdEvent HouseAdProvider::Event(AdKind kind, AdEventType type, InterstitialId ad) {
    AdEvent event;
    event.kind = kind;
    event.type = type;
    event.ad = ad;
    return event;
}

void HouseAdProvider::Tick(float dtSec) {
    for (Interstitial& entry : interstitials_) {
        // The subtraction sits behind the state test, so time runs only for a slot that is
        // loading. With loadSec at 1 and frames of 0.25 s, the load ends on the fourth tick.
        if (entry.slot.state == State::Loading && (entry.slot.loadLeftSec -= dtSec) <= 0.0) {
            FinishLoad(entry.slot, AdKind::Interstitial, entry.id);
        }
    }
    if (video_.slot.state == State::Loading && (video_.slot.loadLeftSec -= dtSec) <= 0.0) {
        FinishLoad(video_.slot, AdKind::RewardedVideo, 0);
    }
    if (showingInterstitial_ != 0) {
        cardSec_ += dtSec;
        PlayInterstitialCard();
    } else if (showingVideo_) {
        cardSec_ += dtSec;
        PlayVideoCard();
    }
}

void HouseAdProvider::ClosePressed(const SceneObject& button) {
    // closeShown_ holds back only the interstitial, whose button waits for the countdown; a clip
    // can be closed from its first moment.
    if (&button == interstitialCard.closeButton && showingInterstitial_ != 0 && closeShown_) {
        CloseInterstitialCard();
    } else if (&button == videoCard.closeButton && showingVideo_) {
        CloseVideoCard();
    }
}

void AdCardButton::OnMessage(std::string_view message) {
    if (message == "Pressed" && provider != nullptr) {
        // Emitted before the provider decides, so a press that ClosePressed ignores is still
        // reported.
        GetScene().Events().Emit("button", "interface", Object().Name());
        provider->ClosePressed(Object());
    }
}

} // namespace dw
