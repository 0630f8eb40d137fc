/*
 * Moves background pieces and obstacle groups between their idle lists and `activeElements`. A
 * spawn draws a random entry from one idle list and appends it to the active one; SleepPiece makes
 * the return trip, finding the home list and park x from the piece's tag through ListOfTag. A
 * spawn names its list directly, so a piece has to carry the tag of the list it sits in, or it
 * will not come back to that list.
 */
#include "level/level_generator.h"
#include "level/obstacles.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <algorithm>
#include <string>
#include <utility>

namespace dw {

void LevelGenerator::GenerateSecondLayer(int placeAtLoc) {
    GenerateLayer(IdleList{&secondLayer, "SecondLayer", "secondLayer", &secondLayerWarned_}, placeAtLoc);
}

void LevelGenerator::GenerateThirdLayer(int placeAtLoc) {
    GenerateLayer(IdleList{&thirdLayer, "ThirdLayer", "thirdLayer", &thirdLayerWarned_}, placeAtLoc);
}

void LevelGenerator::GenerateFourthLayer(int placeAtLoc) {
    GenerateLayer(IdleList{&fourthLayer, "FourthLayer", "fourthLayer", &fourthLayerWarned_}, placeAtLoc);
}

void LevelGenerator::GenerateLayer(IdleList idle, int placeAtLoc) {
    SceneObject* piece = TakeRandomIdle(idle);
    if (piece == nullptr) {
        return;
    }
    if (placeAtLoc == 1) {
        const Vec3 local = piece->LocalPosition();
        piece->SetLocalPosition(Vec3{0.0f, local.y, local.z}, Motion::Teleport);
    }
    piece->SetActive(true);
    GetScene().Events().Emit("spawn", piece->Tag(), piece->Name());
}

void LevelGenerator::GenerateObstacles() {
    SceneObject* group = TakeRandomIdle(IdleList{&obstacles, "Obstacles", "obstacles", &obstaclesWarned_});
    if (group == nullptr) {
        return;
    }
    // The group is already active at its park x; only its elements are re-armed.
    if (auto* elements = group->GetComponent<Obstacles>()) {
        elements->ActivateChild();
    }
    GetScene().Events().Emit("spawn", group->Tag(), group->Name());
}

SceneObject* LevelGenerator::TakeRandomIdle(IdleList idle) {
    std::vector<SceneObject*>& list = *idle.list;
    if (list.empty()) {
        // A scene with too few pieces: skip this spawn and let the next edge contact try again.
        if (!*idle.warned) {
            *idle.warned = true;
            GetLog().Warning("LevelGenerator: " + std::string(idle.listName) +
                             " has no idle piece left, so a spawn was skipped; give the scene more pieces "
                             "of this kind (the level goes on).");
        }
        // Sent on every skipped spawn, unlike the log line, which the flag limits to one.
        GetScene().Events().Emit("emptyList", idle.tag, idle.listName);
        return nullptr;
    }
    // The upper bound is exclusive: with 3 idle pieces the index is 0, 1 or 2. An empty list has
    // no valid index, hence the early return above.
    const int index = GetScene().GetRandom().Range(0, static_cast<int>(list.size()));
    SceneObject* piece = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    activeElements.push_back(piece);
    return piece;
}

void LevelGenerator::RandomizeObstacles() {
    if (obstacles.size() < 2) {
        return;
    }
    // Fisher-Yates from the back: with 4 groups, i = 3, 2, 1 draws from 4, 3 and 2 places, giving
    // 24 equally likely orders. r may equal i; ruling that out would skew the odds.
    for (int i = static_cast<int>(obstacles.size()) - 1; i >= 1; --i) {
        const int r = GetScene().GetRandom().Range(0, i + 1);
        std::swap(obstacles[static_cast<std::size_t>(r)], obstacles[static_cast<std::size_t>(i)]);
    }
}

// On false, `list` and `parkX` keep the caller's values, so they are usable only after true.
bool LevelGenerator::ListOfTag(std::string_view tag, std::vector<SceneObject*>*& list, float& parkX) {
    if (tag == "SecondLayer") {
        list = &secondLayer;
        parkX = kParkSecondLayer;
    } else if (tag == "ThirdLayer") {
        list = &thirdLayer;
        parkX = kParkThirdLayer;
    } else if (tag == "FourthLayer") {
        list = &fourthLayer;
        parkX = kParkFourthLayer;
    } else if (tag == "Obstacles") {
        list = &obstacles;
        parkX = kParkObstacles;
    } else {
        return false;
    }
    return true;
}

void LevelGenerator::SleepPiece(SceneObject& go) {
    std::vector<SceneObject*>* list = nullptr;
    float parkX = 0.0f;
    if (ListOfTag(go.Tag(), list, parkX)) {
        const auto active = std::find(activeElements.begin(), activeElements.end(), &go);
        if (active != activeElements.end()) {
            // Erasing shifts the later entries, so a loop over `activeElements` that ends up here
            // must allow for the change.
            activeElements.erase(active);
        }
        // Kept once, so a piece is never in its list twice.
        if (std::find(list->begin(), list->end(), &go) == list->end()) {
            list->push_back(&go);
        }
        const Vec3 local = go.LocalPosition();
        go.SetLocalPosition(Vec3{parkX, local.y, local.z}, Motion::Teleport);
        GetScene().Events().Emit("recycle", go.Tag(), go.Name());
    }
    // A group stays active because GenerateObstacles never activates it again; its elements are
    // not hidden here. Objects with a tag ListOfTag does not know are only switched off.
    if (go.Tag() != "Obstacles") {
        go.SetActive(false);
    }
}

} // namespace dw
