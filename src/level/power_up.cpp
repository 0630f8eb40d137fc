/*
 * Moves one pickup while it is in play: Setup starts the motion from where the pickup stands, Tick
 * advances it, and ResetThis parks it and hands it back to the pool.
 */
#include "level/power_up.h"

#include "level/moving_piece_messages.h"
#include "level/power_up_main.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <cmath>

namespace dw {

void PowerUp::SceneStart() {
    startingPos = Object().Position();
    DisableTrail();
}

void PowerUp::Tick(float dtSec) {
    if (paused || !canMove) {
        return;
    }
    nextPos = Object().Position();
    const double phase = GetScene().GetTime().Clock() * static_cast<double>(verticalSpeed);
    // Maps the sine to 0..`verticalDistance`: at distance 1, sines of -1, 0 and 1 give 0, 0.5 and
    // 1.
    offset = (static_cast<float>(std::sin(phase)) + 1.0f) * verticalDistance * 0.5f;
    nextPos.y = originalPos + offset;
    nextPos.x = nextPos.x - horizontalSpeed * dtSec;
    Object().SetPosition(nextPos);
}

void PowerUp::OnMessage(std::string_view message) {
    AnswerMovingPieceMessage(*this, message);
}

void PowerUp::Setup(float vSpeed, float vDist, float hSpeed) {
    verticalSpeed = vSpeed;
    verticalDistance = vDist;
    horizontalSpeed = hSpeed;
    originalPos = Object().Position().y;
    if (trail != nullptr) {
        trail->SetActive(true);
    }
    paused = false;
    canMove = true;
}

void PowerUp::ResetThis() {
    canMove = false;
    DisableTrail();
    // Done before the pickup rejoins the idle list, since the pool's next placement takes its x
    // from here. `paused` is left as it is; Setup clears it.
    Object().SetPosition(startingPos, Motion::Teleport);
    parent->ResetPowerUp(*this);
}

void PowerUp::DisableTrail() {
    if (trail != nullptr) {
        trail->SetActive(false);
    }
}

void PowerUp::Pause() {
    paused = true;
}

void PowerUp::Resume() {
    paused = false;
}

} // namespace dw
