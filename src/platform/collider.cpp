#include "platform/collider.h"

#include "platform/scene_object.h"

#include <algorithm>
#include <cmath>

namespace dw {

bool Collider::IsLive() const {
    return IsActiveAndEnabled();
}

Vec2 Collider::WorldCenter() const {
    return Object().TransformPoint({offset.x, offset.y, 0.0f}).xy();
}

Vec2 Collider::WorldHalfExtents() const {
    const Vec3 scale = Object().WorldScale();
    if (shape == ColliderShape::Circle) {
        const float r = WorldRadius();
        return {r, r};
    }
    return {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
}

float Collider::WorldRadius() const {
    const Vec3 scale = Object().WorldScale();
    return radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

bool Collider::ContainsPoint(Vec2 worldPoint) const {
    const Vec2 d = worldPoint - WorldCenter();
    if (shape == ColliderShape::Circle) {
        const float r = WorldRadius();
        return d.x * d.x + d.y * d.y <= r * r;
    }
    const Vec2 half = WorldHalfExtents();
    return std::fabs(d.x) <= half.x && std::fabs(d.y) <= half.y;
}

} // namespace dw
