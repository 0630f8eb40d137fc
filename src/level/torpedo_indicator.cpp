/*
 * Bobs its object up and down on a sine of the game clock, above the height it had when activated,
 * until a "Pause" message halts it.
 */
#include "level/torpedo_indicator.h"

#include "platform/scene.h"
#include "platform/scene_object.h"

#include <cmath>

namespace dw {

void TorpedoIndicator::OnActivate() {
    paused = false;
    // The object must be at its intended height before activation, since each unpaused tick
    // overwrites y from this base.
    originalPos = Object().Position().y;
}

void TorpedoIndicator::Tick(float /*dtSec*/) {
    if (paused) {
        return;
    }
    const double phase = GetScene().GetTime().Clock() * static_cast<double>(speed);
    // Sine plus one spans 0 to 2, so half of it times distance spans 0 to distance; with distance
    // 1, a sine of 0 gives 0.5.
    offset = (static_cast<float>(std::sin(phase)) + 1.0f) * distance * 0.5f;
    nextPos = Object().Position();
    nextPos.y = originalPos + offset;
    Object().SetPosition(nextPos);
}

void TorpedoIndicator::OnMessage(std::string_view message) {
    if (message == "Pause") {
        Pause();
    } else if (message == "Resume") {
        Resume();
    }
}

void TorpedoIndicator::Pause() {
    paused = true;
}

void TorpedoIndicator::Resume() {
    paused = false;
}

} // namespace dw
