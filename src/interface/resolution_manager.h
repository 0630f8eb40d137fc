#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/singleton.h"

#include <vector>

namespace dw {

/// Fits the layout to the screen's aspect ratio: measures the camera's horizontal half-extent and moves
/// the interface columns, stretches the full-width strips and places the hangar, the logo, the
/// touch-to-play prompt and the submarine relative to the screen edges. Only x positions and x scales
/// change.
class ResolutionManager : public Component, public ManagerSingleton<ResolutionManager> {
  public:
    /// World x below which the level scroller stops moving the hangar.
    float hangarEndXPosition = -300.0f;
    /// Half the visible width in world units.
    float cameraHorizontalExtent = 0.0f;
    /// Half the visible height in world units.
    float cameraVerticalExtent = 0.0f;

    void SceneStart() override;

    /// Fits every given object to the current screen (once per scene start). `backButtons` is not touched.
    void SetResolutionSettingNew(
        const std::vector<SceneObject*>& scalable, const std::vector<SceneObject*>& shopElements,
        const std::vector<SceneObject*>& leftElements, const std::vector<SceneObject*>& leftGUIElements,
        const std::vector<SceneObject*>& rightElements, const std::vector<SceneObject*>& rightGUIElements,
        const std::vector<SceneObject*>& backButtons, SceneObject* logoObject, SceneObject* touchToPlayObject,
        SceneObject* hangarObject, SceneObject* hangarSubObject);
    /// X of the right interface column.
    float RightPosition() const { return right; }

  private:
    /// Measures the extents from the camera and the screen; a screen of zero width or height (a
    /// minimised window) keeps the last measure, or a 16:9 one when there is none.
    void MeasureExtents();

    float left = 0.0f;
    float right = 0.0f;
    float mainHL = 0.0f;
    float mainHR = 0.0f;
    float scale = 0.0f;
    float hangar = 0.0f;
    float logo = 0.0f;
    float hangarScale = 0.0f;
    float subPos = 0.0f;
    float subStartP = 0.0f;
};

} // namespace dw
