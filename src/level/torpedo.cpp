#include "level/torpedo.h"

#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "level/moving_piece_messages.h"
#include "level/torpedo_main.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

namespace dw {

void Torpedo::SceneStart() {
    originalPos = torpedo->Position();
    originalExpPos = explosion->Object().Position();
    // An idle torpedo waits with its body and indicator hidden.
    torpedo->SetActive(false);
    indicator->SetActive(false);
}

void Torpedo::Tick(float dtSec) {
    if (!canMove || paused) {
        return;
    }
    Vec3 position = torpedo->Position();
    position.x = position.x - speed * dtSec;
    torpedo->SetPosition(position);
}

void Torpedo::OnMessage(std::string_view message) {
    AnswerMovingPieceMessage(*this, message);
}

void Torpedo::Launch(float s) {
    originalSpeed = s;
    StartSequence(PlaceIndicator(), "PlaceIndicator");
}

Sequence Torpedo::PlaceIndicator() {
    const int yPos = GetScene().GetRandom().Range(-5, 23);
    const float right = ResolutionManager::Instance()->RightPosition();
    const float indX = right == 0.0f ? kDefaultIndicatorX : right;
    // Placed before it is activated: it takes its height as the bob's base when activated.
    indicator->SetPosition(Vec3{indX, static_cast<float>(yPos), kIndicatorRest.z}, Motion::Teleport);
    indicator->SetActive(true);
    GetScene().Events().Emit("indicatorShown", Object().Tag(), Object().Name(), yPos);

    co_await PauseAwareWait(3.0, &paused);

    indicator->SetActive(false);
    indicator->SetPosition(kIndicatorRest, Motion::Teleport);
    const Vec3 rest = torpedo->Position();
    torpedo->SetPosition(Vec3{rest.x, static_cast<float>(yPos), rest.z}, Motion::Teleport);
    // A level that has stopped gives a multiplier of 0, which would leave the
    // torpedo at its rest x for good, out of its pool; it flies at its start-of-run speed instead.
    const float multiplier = LevelGenerator::Instance()->SpeedMultiplier();
    speed = originalSpeed * (multiplier > 0.0f ? multiplier : 1.0f);
    torpedo->SetActive(true);
    canMove = true;
    GetScene().Events().Emit("torpedoLaunched", Object().Tag(), Object().Name(), speed);
}

Sequence Torpedo::PlaceExplosion(float x, float y) {
    SceneObject& object = explosion->Object();
    object.SetPosition(Vec3{x - kExplosionShift, y, originalExpPos.z}, Motion::Teleport);
    explosion->Play();
    explosionPlaying = true;
    LevelGenerator::Instance()->AddExplosion(object);
    GetScene().Events().Emit("torpedoExploded", Object().Tag(), Object().Name(), x - kExplosionShift);

    co_await PauseAwareWait(2.0, &paused);

    LevelGenerator::Instance()->RemoveExplosion(object);
    explosionPlaying = false;
    object.SetPosition(originalExpPos, Motion::Teleport);
}

void Torpedo::TargetHit(bool playExplosion) {
    // The submarine and the sonic wave can both reach a torpedo; only the
    // first hit of a flight counts, so its explosion is scrolled once.
    if (!canMove) {
        return;
    }
    canMove = false;
    paused = false;
    if (playExplosion) {
        const Vec3 hit = torpedo->Position();
        StartSequence(PlaceExplosion(hit.x, hit.y), "PlaceExplosion");
    }
    torpedo->SetPosition(originalPos, Motion::Teleport);
    torpedo->SetActive(false);
    parent->ResetTorpedo(*this);
}

void Torpedo::ResetThis() {
    StopAllSequences();
    if (explosionPlaying) {
        // The emitter finishes where it is, no longer scrolled.
        LevelGenerator::Instance()->RemoveExplosion(explosion->Object());
        explosionPlaying = false;
    }
    canMove = false;
    paused = false;
    torpedo->SetPosition(originalPos, Motion::Teleport);
    torpedo->SetActive(false);
    indicator->SetActive(false);
    indicator->SetPosition(kIndicatorRest, Motion::Teleport);
    parent->ResetTorpedo(*this);
}

void Torpedo::Pause() {
    paused = true;
}

void Torpedo::Resume() {
    paused = false;
}

} // namespace dw
