#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace dw {

/// Which advertisement an event is about.
enum class AdKind : std::uint8_t { Interstitial, RewardedVideo };

/// What happened to an advertisement. FailedToShow reports a show that was asked for and could not
/// happen; the others are the provider's load, show and close events.
enum class AdEventType : std::uint8_t {
    Loaded,
    FailedToLoad,
    FailedToShow,
    Opening,
    Started,
    Rewarded,
    Closed,
    LeavingApplication,
};

/// One provider event, as a value: it may be made on any thread and is handled on the frame thread.
struct AdEvent {
    AdKind kind = AdKind::Interstitial;
    AdEventType type = AdEventType::Loaded;
    /// The interstitial the event is about (its provider id); 0 for the rewarded video.
    std::uint32_t ad = 0;
    /// Why a load or a show failed.
    std::string message;
    /// The reward of a Rewarded event, as the ad network configured it.
    double rewardAmount = 0.0;
    std::string rewardType;
};

/// The handlers a provider's ads report to. A provider posts from whatever thread it runs on; the game
/// takes the events on its frame thread and acts on them there, so no ad is released inside the
/// provider's own call that reported it.
class AdEventQueue {
  public:
    void Post(AdEvent event);
    /// Every event posted since the last call, in the order they were posted.
    std::vector<AdEvent> TakeAll();

  private:
    std::mutex mutex_;
    std::vector<AdEvent> events_;
};

} // namespace dw
