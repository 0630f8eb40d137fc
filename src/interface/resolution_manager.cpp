/*
 * Lays the scene out for the current screen. The camera's orthographic size and the pixel aspect
 * give half extents in world units, and the columns, strips and hangar are placed from the
 * horizontal one. SceneStart only measures; SetResolutionSettingNew measures again, moves the
 * objects, and passes the hangar and submarine positions to LevelGenerator and PlayerManager,
 * whose instances must exist by then. LevelGenerator reads `hangarEndXPosition` later, while it
 * scrolls.
 */
#include "interface/resolution_manager.h"

#include "level/level_generator.h"
#include "platform/scene.h"
#include "run/player_manager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dw {

namespace {

/// Aspect used when the screen has no size and nothing was measured before.
constexpr float kFallbackAspect = 16.0f / 9.0f;

/// The shortest plain decimal that reads back as the same float, e.g. 100, 56.25 or 66.666664.
std::string FloatText(float value) {
    // For 56.25 the tries "56" and "56.2" read back as other floats, so "56.25" is returned. The
    // longest float with nine decimals still fits the buffer.
    char buffer[64];
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) {
            return buffer;
        }
    }
    // Reached by values too small for nine decimals, such as 1e-12; nine significant digits bring
    // back any finite float.
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
    return buffer;
}

bool HasArea(const Screen& screen) {
    return screen.width > 0 && screen.height > 0;
}

void SetWorldX(SceneObject& object, float x) {
    Vec3 position = object.Position();
    position.x = x;
    object.SetPosition(position, Motion::Teleport);
}

void SetScaleX(SceneObject& object, float x) {
    Vec3 localScale = object.LocalScale();
    localScale.x = x;
    object.SetLocalScale(localScale);
}

} // namespace

void ResolutionManager::SceneStart() {
    // A second manager leaves the first one in place.
    static_cast<void>(RegisterInstance(*this));
    MeasureExtents();
}

void ResolutionManager::MeasureExtents() {
    const float orthographicSize = GetScene().GetCamera().orthographicSize;
    const Screen& screen = GetScene().GetScreen();
    if (HasArea(screen)) {
        // With size 50 on 1920x1080 this gives about 88.9 across and 50 up. The casts keep the
        // division from truncating to whole numbers.
        cameraHorizontalExtent =
            orthographicSize * static_cast<float>(screen.width) / static_cast<float>(screen.height);
        cameraVerticalExtent = orthographicSize;
        return;
    }
    // A minimised window reports no area; there is nothing to fit to, so the last fitting stays.
    if (cameraHorizontalExtent > 0.0f) {
        GetLog().Warning("Screen of " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                         " pixels ignored; keeping the last screen fitting");
        return;
    }
    // An extent still at its initial 0 means nothing was measured before. Both extents get a value
    // here because SetResolutionSettingNew divides one by the other when the screen has no area.
    GetLog().Warning("Screen of " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                     " pixels ignored; fitting to 16:9");
    cameraHorizontalExtent = orthographicSize * kFallbackAspect;
    cameraVerticalExtent = orthographicSize;
}

void ResolutionManager::SetResolutionSettingNew(
    const std::vector<SceneObject*>& scalable, const std::vector<SceneObject*>& shopElements,
    const std::vector<SceneObject*>& leftElements, const std::vector<SceneObject*>& leftGUIElements,
    const std::vector<SceneObject*>& rightElements, const std::vector<SceneObject*>& rightGUIElements,
    const std::vector<SceneObject*>& /*backButtons*/, SceneObject* logoObject, SceneObject* touchToPlayObject,
    SceneObject* hangarObject, SceneObject* hangarSubObject) {
    const Screen& screen = GetScene().GetScreen();
    // Must come before the aspect below, whose fallback reads the extents this call sets.
    MeasureExtents();
    // Without a screen area the aspect is the one the extents were measured with.
    const float aspect = HasArea(screen)
                             ? static_cast<float>(screen.width) / static_cast<float>(screen.height)
                             : cameraHorizontalExtent / cameraVerticalExtent;
    // Logged in tenths, cut to a whole number: 16:9 shows as 17.
    GetLog().Warning("Current Aspect: " + std::to_string(static_cast<int>(aspect * 10.0f)));
    GetLog().Warning("cameraHorizontalExtent: " + FloatText(cameraHorizontalExtent));
    GetLog().Warning("cameraVerticalExtent: " + FloatText(cameraVerticalExtent));

    // For e = 100: `left` -95, `right` 95, `mainHL` -30, `mainHR` 35, `scale` 200, `hangar` -50,
    // `hangarEndXPosition` -325 and both submarine positions -90. Only `logo` and `hangarScale`
    // don't depend on the screen.
    const float e = cameraHorizontalExtent;
    left = -(e - 5.0f);
    right = e - 5.0f;
    mainHL = -(0.5f * e - 20.0f);
    mainHR = 0.5f * e - 15.0f;
    scale = 2.0f * e;
    hangar = -0.5f * e;
    hangarEndXPosition = -(1.5f * e + 175.0f);
    logo = 10.0f;
    hangarScale = 1.0f;
    subPos = -(e - 10.0f);
    subStartP = -(e - 10.0f);

    for (SceneObject* object : leftElements) {
        SetWorldX(*object, mainHL);
    }
    for (SceneObject* object : leftGUIElements) {
        SetWorldX(*object, left);
    }
    for (SceneObject* object : rightElements) {
        SetWorldX(*object, mainHR);
    }
    for (SceneObject* object : rightGUIElements) {
        SetWorldX(*object, right);
    }
    for (SceneObject* object : shopElements) {
        // Other shop elements keep their width.
        if (object->Name() == "Bar" || object->Name() == "Header") {
            SetScaleX(*object, scale);
        }
    }
    for (SceneObject* object : scalable) {
        SetScaleX(*object, scale);
        if (auto* renderer = object->GetComponent<Renderer>()) {
            // Tiling grows with the width, so a wider strip repeats its texture instead of
            // stretching it: a scale of 200 gives 2 repeats.
            renderer->textureTiling.x = scale / 100.0f;
        }
    }
    SetWorldX(*hangarObject, hangar);
    // The same x as `subStartP`, so this object lines up with the submarine's start.
    SetWorldX(*hangarSubObject, -(e - 10.0f));

    LevelGenerator& level = *LevelGenerator::Instance();
    // The generator keeps this x, and its Restart writes it back as the hangar's local x.
    level.SetHangarPos(hangar);
    level.hangar->SetLocalScale(Vec3{hangarScale, 1.0f, 1.0f});

    SetWorldX(*logoObject, logo);
    SetWorldX(*touchToPlayObject, logo);

    PlayerManager& player = *PlayerManager::Instance();
    SetWorldX(player.Object(), subStartP);
    player.xPos = subPos;
    player.startingPos = subStartP;

    GetScene().Events().Emit("fit", "interface", "cameraHorizontalExtent", cameraHorizontalExtent);
}

} // namespace dw
