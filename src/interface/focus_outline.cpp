/*
 * Centres a frame object on a button's collider and lays four bars around it in local coordinates.
 * The button isn't tracked, so Surround must run again after it moves.
 */
#include "interface/focus_outline.h"

#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace dw {

void FocusOutline::Surround(const Collider& button) {
    const Vec2 centre = button.WorldCenter();
    const Vec2 half = button.WorldHalfExtents();
    SceneObject& frame = Object();
    frame.SetLocalPosition({centre.x, centre.y, frame.LocalPosition().z}, Motion::Teleport);
    const float t = thicknessUnits;
    const float outX = half.x + marginUnits + 0.5f * t; // from the centre to the middle of a side bar
    const float outY = half.y + marginUnits + 0.5f * t;
    const Vec2 along{2.0f * (outX + 0.5f * t), t}; // top and bottom reach over the corners
    // The side bars fit between the top and bottom ones without overlap: half extents 5 by 2 with
    // the default thickness and margin give bars 12 long and 5 high.
    const Vec2 across{t, 2.0f * (outY - 0.5f * t)};
    const Vec3 places[] = {{0.0f, outY, 0.0f}, {0.0f, -outY, 0.0f}, {-outX, 0.0f, 0.0f}, {outX, 0.0f, 0.0f}};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i]->Object().SetLocalPosition(places[i], Motion::Teleport);
        bars[i]->size = i < 2 ? along : across;
    }
    frame.SetActive(true);
}

void FocusOutline::Hide() {
    Object().SetActive(false);
}

bool FocusOutline::IsShown() const {
    return Object().ActiveSelf();
}

} // namespace dw
