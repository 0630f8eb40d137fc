#pragma once

#include "platform/math.h"
#include "platform/render.h"

namespace dw {

/// Maps world positions to window pixels for the orthographic camera: the
/// camera's position is the centre of the window and `orthographicSize` world
/// units span half the window's height. Pixel y grows downwards, as SDL draws.
struct ViewTransform {
    float pixelsPerUnit = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    Vec2 cameraPosition{};

    /// A transform for `camera` on `screen`; `pixelsPerUnit` is 0 (nothing can be
    /// seen) when the screen or the camera has no height.
    static ViewTransform From(const Camera& camera, const Screen& screen) {
        ViewTransform view;
        if (screen.height <= 0 || screen.width <= 0 || !(camera.orthographicSize > 0.0f)) {
            return view;
        }
        view.pixelsPerUnit = static_cast<float>(screen.height) / (2.0f * camera.orthographicSize);
        view.centreX = static_cast<float>(screen.width) * 0.5f;
        view.centreY = static_cast<float>(screen.height) * 0.5f;
        view.cameraPosition = {camera.position.x, camera.position.y};
        return view;
    }

    bool IsVisible() const { return pixelsPerUnit > 0.0f; }

    Vec2 ToPixel(Vec2 world) const {
        return {centreX + (world.x - cameraPosition.x) * pixelsPerUnit,
                centreY - (world.y - cameraPosition.y) * pixelsPerUnit};
    }
};

} // namespace dw
