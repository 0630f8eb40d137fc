/*
 * Works out a collider's centre and extents in world units from its object's transform and tests
 * points against them.
 */
#include "platform/collider.h"

#include "platform/scene_object.h"

#include <cmath>

namespace dw {

bool Collider::IsLive() const {
    return IsActiveAndEnabled();
}

Vec2 Collider::WorldCenter() const {
    return Object().TransformPoint({offset.x, offset.y, 0.0f}).xy();
}

Vec2 Collider::WorldHalfExtents() const {
    return HalfExtentsAt(Object().WorldScale());
}

float Collider::WorldRadius() const {
    return RadiusAt(Object().WorldScale());
}

bool Collider::ContainsPoint(Vec2 worldPoint) const {
    const Vec2 d = worldPoint - WorldCenter();
    if (shape == ColliderShape::Circle) {
        // The larger axis scale counts: radius 0.5 at scale (2, -3) gives 1.5.
        const float r = WorldRadius();
        // Comparing squares avoids a square root; a point exactly on the edge is inside, as it is
        // for the box.
        return d.x * d.x + d.y * d.y <= r * r;
    }
    const Vec2 half = WorldHalfExtents();
    return std::fabs(d.x) <= half.x && std::fabs(d.y) <= half.y;
}

} // namespace dw
