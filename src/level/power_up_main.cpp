#include "level/power_up_main.h"

#include "level/power_up.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <algorithm>

namespace dw {

namespace {

bool IsRevive(const PowerUp* pickup) {
    return pickup->Object().Name() == "Revive";
}

} // namespace

void PowerUpMain::SceneStart() {
    for (SceneObject* child : Object().Children()) {
        PowerUp* pickup = child->GetComponent<PowerUp>();
        if (pickup != nullptr && std::find(inactive.begin(), inactive.end(), pickup) == inactive.end() &&
            std::find(activated.begin(), activated.end(), pickup) == activated.end()) {
            inactive.push_back(pickup);
        }
    }
    // Placing and resetting pickups only moves them between the two lists, which then never allocate.
    activated.reserve(inactive.size() + activated.size());
}

PowerUp* PowerUpMain::FindCompatiblePowerUp() {
    if (sonicBlastFirst) {
        for (PowerUp* pickup : inactive) {
            if (pickup->Object().Name() == "SonicWave") {
                return pickup;
            }
        }
        // The Sonic Wave pickup is still in play: the mode ends and nothing is placed this time.
        sonicBlastFirst = false;
        return nullptr;
    }
    if (canGenerateRevive) {
        if (inactive.empty()) {
            return nullptr;
        }
        return inactive[static_cast<std::size_t>(
            GetScene().GetRandom().Range(0, static_cast<int>(inactive.size())))];
    }
    // Uniform among the idle pickups that are not "Revive": the same odds as
    // drawing until one is not a Revive, without drawing forever when every idle pickup is one.
    const auto choices =
        std::count_if(inactive.begin(), inactive.end(), [](const PowerUp* p) { return !IsRevive(p); });
    if (choices == 0) {
        return nullptr;
    }
    int pick = GetScene().GetRandom().Range(0, static_cast<int>(choices));
    for (PowerUp* pickup : inactive) {
        if (!IsRevive(pickup) && pick-- == 0) {
            return pickup;
        }
    }
    return nullptr;
}

void PowerUpMain::GeneratePowerUp(float multiplyValue) {
    const bool sonicMode = sonicBlastFirst;
    PowerUp* pickup = FindCompatiblePowerUp();
    if (pickup == nullptr) {
        if (!sonicMode && !emptyWarned_) {
            emptyWarned_ = true;
            GetLog().Warning("PowerUpMain: no idle pickup could be placed, so a pickup was skipped; give the "
                             "scene more pickups (the level goes on).");
        }
        GetScene().Events().Emit("pickupSkipped", Object().Tag(), Object().Name());
        return;
    }
    inactive.erase(std::find(inactive.begin(), inactive.end(), pickup));
    SceneObject& object = pickup->Object();
    const Vec3 rest = object.Position();
    const int y = GetScene().GetRandom().Range(-5, 11);
    object.SetPosition(Vec3{rest.x, static_cast<float>(y), rest.z}, Motion::Teleport);
    activated.push_back(pickup);
    // A multiplier of 0 (a level that has just stopped) would leave the pickup
    // standing at its rest x for good; it moves at its start-of-run speed instead.
    const float multiplier = multiplyValue > 0.0f ? multiplyValue : 1.0f;
    pickup->Setup(verticalSpeed, verticalDistance, horizontalSpeed * multiplier);
    GetScene().Events().Emit("pickupPlaced", object.Tag(), object.Name(), y);
}

void PowerUpMain::ResetPowerUp(PowerUp& sender) {
    sender.DisableTrail();
    const auto inPlay = std::find(activated.begin(), activated.end(), &sender);
    if (inPlay != activated.end()) {
        activated.erase(inPlay);
        GetScene().Events().Emit("pickupReset", sender.Object().Tag(), sender.Object().Name());
    }
    if (std::find(inactive.begin(), inactive.end(), &sender) == inactive.end()) {
        inactive.push_back(&sender);
    }
}

void PowerUpMain::SetSonicBlastFirst() {
    sonicBlastFirst = true;
}

void PowerUpMain::DisableReviveGeneration() {
    canGenerateRevive = false;
}

void PowerUpMain::ResetAll() {
    sonicBlastFirst = false;
    canGenerateRevive = true;
    Object().Broadcast("ResetThis");
}

void PowerUpMain::PauseAll() {
    Object().Broadcast("Pause");
}

void PowerUpMain::ResumeAll() {
    Object().Broadcast("Resume");
}

} // namespace dw
