#include "level/level_generator.h"

#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"
#include "level/power_up_main.h"
#include "level/torpedo_main.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "progress/mission_manager.h"

#include <algorithm>
#include <cstdint>

namespace dw {

void LevelGenerator::SceneStart() {
    if (!RegisterInstance(*this)) {
        GetLog().Info("Warning: There are more than one Level Generator at the level");
    }
    scrollBackg = scrollSpeed * 12.5f;
    defaultScroll = scrollSpeed;
    scrollMiddle = scrollBackg * 3.0f;
    scrollForg = scrollBackg * 8.0f;
    // The main menu shows one far and one middle piece; the level stays halted.
    GenerateSecondLayer(1);
    GenerateThirdLayer(1);
}

void LevelGenerator::Tick(float dtSec) {
    if (canGenerate) {
        if (paused) {
            return;
        }
        // Each sequence clears its flag in its first step, which runs inside
        // StartSequence, so only one of each runs at a time.
        if (canGeneratePowerUp) {
            StartSequence(GeneratePowerUp(), "GeneratePowerUp");
        }
        if (canGenerateTorpedo) {
            StartSequence(GenerateTorpedo(), "GenerateTorpedo");
        }
        ScrollLevel();
    }
    if (paused) {
        return;
    }
    distance = distance + (scrollSpeed * dtSec) * 25.0f;
    MissionManager::Instance()->DistanceEvent(WholeMetres());
}

std::int32_t LevelGenerator::WholeMetres() const {
    return SaturatingWhole(distance);
}

void LevelGenerator::ScrollLevel() {
    const float dt = GetScene().GetTime().DeltaTime();
    if (canModifySpeed) {
        // No clamp: past maxScrollSpeedDist the factor keeps rising on the same line.
        const float d = maxScrollSpeedDist;
        scrollSpeed = defaultScroll + (maxScrollSpeed - defaultScroll) * ((d - (d - distance)) / d);
    }
    scrollBackg = scrollSpeed * 12.5f;
    scrollMiddle = scrollBackg * 3.0f;
    scrollForg = scrollBackg * 8.0f;

    for (std::size_t i = 0; i < activeElements.size(); ++i) {
        SceneObject* element = activeElements[i];
        if (const std::optional<float> rate = RateOfTag(element->Tag())) {
            Vec3 position = element->Position();
            position.x -= *rate * dt;
            element->SetPosition(position);
        }
    }

    if (scrollHangar) {
        // The hangar moves once more in the frame it is found past the end, and not after.
        if (hangar->Position().x < ResolutionManager::Instance()->hangarEndXPosition) {
            scrollHangar = false;
            GetScene().Events().Emit("hangarGone", hangar->Tag(), hangar->Name());
        }
        hangar->Translate(Vec3{-scrollForg * dt, 0.0f, 0.0f});
    }

    scrolling.x = scrollSpeed;
    sand->textureOffset = sand->textureOffset + scrolling * dt;
}

std::optional<float> LevelGenerator::RateOfTag(std::string_view tag) const {
    if (tag == "SecondLayer") {
        return scrollBackg;
    }
    if (tag == "ThirdLayer") {
        return scrollMiddle;
    }
    if (tag == "FourthLayer" || tag == "Obstacles" || tag == "Particle") {
        return scrollForg;
    }
    return std::nullopt;
}

bool LevelGenerator::CanLaunch() const {
    return canGenerate && !paused && !slowingDown_;
}

float LevelGenerator::SpeedMultiplier() const {
    return scrollSpeed / defaultScroll;
}

void LevelGenerator::ContinueScrolling() {
    slowingDown_ = false;
    canGenerate = true;
    paused = false;
    canModifySpeed = true;
    scrollSpeed = scrollAtCrash;
    GetScene().Events().Emit("levelContinue", {}, {}, scrollSpeed);
}

void LevelGenerator::ExtraSpeedEffect() {
    canModifySpeed = false;
}

void LevelGenerator::ExtraSpeedOver() {
    canModifySpeed = true;
}

void LevelGenerator::Pause() {
    canGenerate = false;
    paused = true;
    torpedoMain->PauseAll();
    powerUpMain->PauseAll();
    GetScene().Events().Emit("levelPaused");
}

void LevelGenerator::Resume() {
    canGenerate = true;
    paused = false;
    torpedoMain->ResumeAll();
    powerUpMain->ResumeAll();
    GetScene().Events().Emit("levelResumed");
}

void LevelGenerator::Restart(bool startToScroll) {
    ClearMap();
    GUIManager::Instance()->mainMenuElements[MainMenuIndex::kTouchToPlay]->SetActive(true);
    const Vec3 hangarLocal = hangar->LocalPosition();
    hangar->SetLocalPosition(Vec3{hangarPos, 1.0f, hangarLocal.z}, Motion::Teleport);
    canGenerateTorpedo = true;
    canGeneratePowerUp = true;
    canModifySpeed = true;
    slowingDown_ = false;
    distance = 0.0f;
    scrollSpeed = defaultScroll;
    GenerateSecondLayer(1);
    GenerateThirdLayer(1);
    scrollHangar = true;
    if (startToScroll) {
        StartSequence(StartToGenerate(1.25f, 0.0f), "StartToGenerate");
    }
}

void LevelGenerator::ClearMap() {
    StopAllSequences();
    // A run start begun on LevelManager's component would otherwise keep
    // running beside the next one and bring in a second chain of near pieces.
    if (runStartOwner_ != nullptr) {
        runStartOwner_->StopSequence("StartToGenerate");
        runStartOwner_ = nullptr;
    }
    torpedoMain->ResetAll();
    powerUpMain->ResetAll();
    GetScene().Events().Emit("clear");

    while (!activeElements.empty()) {
        SceneObject* element = activeElements.front();
        activeElements.erase(activeElements.begin());
        std::vector<SceneObject*>* list = nullptr;
        float parkX = 0.0f;
        // Anything that is not a layer piece or a group is only dropped from the list.
        if (!ListOfTag(element->Tag(), list, parkX)) {
            continue;
        }
        if (std::find(list->begin(), list->end(), element) == list->end()) {
            list->push_back(element);
        }
        const Vec3 local = element->LocalPosition();
        element->SetLocalPosition(Vec3{parkX, local.y, local.z}, Motion::Teleport);
        // A group stays active; its elements are re-armed when it is generated again.
        if (list != &obstacles) {
            element->SetActive(false);
        }
    }
}

void LevelGenerator::SetHangarPos(float pos) {
    hangarPos = pos;
}

void LevelGenerator::AddExplosion(SceneObject& exp) {
    activeElements.push_back(&exp);
}

void LevelGenerator::RemoveExplosion(SceneObject& exp) {
    const auto found = std::find(activeElements.begin(), activeElements.end(), &exp);
    if (found != activeElements.end()) {
        activeElements.erase(found);
    }
}

} // namespace dw
