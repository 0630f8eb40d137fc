/*
 * Forwards each trigger entry to `receiver`; with none set, it is dropped.
 */
#include "run/contact_relay.h"

namespace dw {

void ContactRelay::OnTriggerEnter(Collider& other) {
    if (receiver != nullptr) {
        receiver->OnTriggerEnter(other);
    }
}

} // namespace dw
