/*
 * Draws, times and closes the full-screen ad cards. A show resets the shared clock and flags and
 * plays the card once at time zero; after that the provider's tick adds frame time to cardSec_ and
 * plays whichever card is up, which works out its state from that clock. Closing hides the card,
 * marks the ad Spent and posts Closed, so it must be loaded again before another show.
 */
#include "platform/render.h"
#include "platform/scene.h"
#include "services/house_ad_provider.h"

#include <cmath>
#include <string>

namespace dw {

namespace {

/// Whole seconds left, counted up: 2.1 s left shows as 3.
std::string SecondsLeft(double seconds) {
    return std::to_string(static_cast<long long>(std::ceil(seconds > 0.0 ? seconds : 0.0)));
}

} // namespace

void HouseAdProvider::ShowCard(HouseAdCard& card) {
    // Reset before the first play call, which reads these fields: a closeShown_ left true by the
    // last interstitial would make that call return with the button still hidden.
    cardSec_ = 0.0;
    closeShown_ = false;
    rewardSent_ = false;
    card.root->SetActive(true);
    if (&card == &interstitialCard) {
        card.closeButton->SetActive(false);
        PlayInterstitialCard();
    } else {
        card.closeButton->SetActive(true);
        EmitCard("adClosable", AdKind::RewardedVideo);
        PlayVideoCard();
    }
}

void HouseAdProvider::HideCard(HouseAdCard& card) {
    card.root->SetActive(false);
}

void HouseAdProvider::PlayInterstitialCard() {
    if (closeShown_) {
        return;
    }
    const double left = closeDelaySec - cardSec_;
    if (left > 0.0) {
        interstitialCard.status->text = "CLOSE IN " + SecondsLeft(left);
        return;
    }
    closeShown_ = true;
    interstitialCard.status->text.clear();
    interstitialCard.closeButton->SetActive(true);
    EmitCard("adClosable", AdKind::Interstitial);
}

void HouseAdProvider::PlayVideoCard() {
    const float progress = clipSec > 0.0f ? Clamp01(static_cast<float>(cardSec_) / clipSec) : 1.0f;
    SceneObject& fill = *videoCard.progressFill;
    const Vec3 scale = fill.LocalScale();
    fill.SetLocalScale(Vec3{progress, scale.y, scale.z});
    SceneObject& traveller = *videoCard.traveller;
    const Vec3 at = traveller.LocalPosition();
    traveller.SetLocalPosition(Vec3{Lerp(videoCard.travelFromX, videoCard.travelToX, progress), at.y, at.z},
                               Motion::Teleport);
    // The close-early fault: the clip stops halfway and closes itself, as a broken stream would.
    if (clipCutShort_ && cardSec_ >= 0.5 * clipSec) {
        // Leaving ahead of the reward code means that even one long frame that jumps past the end
        // closes the clip unpaid.
        CloseVideoCard();
        return;
    }
    if (progress < 1.0f) {
        videoCard.status->text = "REWARD IN " + SecondsLeft(clipSec - cardSec_) + " S";
        return;
    }
    // A finished clip stays up until its close button is pressed, and this point is reached on
    // each tick meanwhile; the flag keeps it to one reward per show.
    if (!rewardSent_) {
        rewardSent_ = true;
        videoCard.status->text = "REWARD EARNED!";
        AdEvent rewarded = Event(AdKind::RewardedVideo, AdEventType::Rewarded, 0);
        rewarded.rewardAmount = rewardAmount;
        rewarded.rewardType = rewardType;
        Post(video_.slot, std::move(rewarded));
    }
}

void HouseAdProvider::CloseInterstitialCard() {
    // Kept before the field is zeroed, since the lookup and the Closed event still need the id.
    const InterstitialId ad = showingInterstitial_;
    HideCard(interstitialCard);
    showingInterstitial_ = 0;
    if (Interstitial* entry = Find(ad)) {
        entry->slot.state = State::Spent;
        Post(entry->slot, Event(AdKind::Interstitial, AdEventType::Closed, ad));
    }
}

void HouseAdProvider::CloseVideoCard() {
    HideCard(videoCard);
    showingVideo_ = false;
    video_.slot.state = State::Spent;
    Post(video_.slot, Event(AdKind::RewardedVideo, AdEventType::Closed, 0));
}

void HouseAdProvider::EmitCard(const char* ev, AdKind kind) {
    GetScene().Events().Emit(ev, "ads", kind == AdKind::Interstitial ? "interstitial" : "rewardedVideo");
}

} // namespace dw
