/*
 * Hands events from posting threads to the taker under one mutex; taking swaps in an empty vector,
 * so no event is copied.
 */
#include "platform/ad_event_queue.h"

#include <utility>

namespace dw {

void AdEventQueue::Post(AdEvent event) {
    const std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

std::vector<AdEvent> AdEventQueue::TakeAll() {
    std::vector<AdEvent> taken;
    const std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(events_);
    return taken;
}

} // namespace dw
