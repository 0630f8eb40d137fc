#pragma once

#include "platform/component.h"
#include "platform/math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dw {

enum class ColliderShape { Box, Circle };

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr std::uint32_t LayerBit(int layer) {
    return 1u << static_cast<unsigned>(layer);
}

/// A trigger volume on its object: an axis-aligned box or a circle, offset
/// from the object and scaled by its world scale. Its component enabled flag
/// switches it on and off. Two colliders can touch when either one's `mask`
/// holds the other's layer; a collider whose mask is 0 only reports contacts
/// with colliders that look for its layer.
class Collider : public Component {
  public:
    ColliderShape shape = ColliderShape::Box;
    Vec2 size{1.0f, 1.0f}; // box: full width and height
    float radius = 0.5f;   // circle
    Vec2 offset{};
    int layer = 0;
    std::uint32_t mask = kAllLayers;

    bool IsLive() const;
    Vec2 WorldCenter() const;
    /// Half extents of the box (or the circle's bounding box) in world units.
    Vec2 WorldHalfExtents() const;
    float WorldRadius() const;
    /// WorldHalfExtents and WorldRadius for an object of world scale `worldScale` (here, so that the
    /// trigger system's step over every live collider inlines them).
    Vec2 HalfExtentsAt(Vec3 worldScale) const {
        if (shape == ColliderShape::Circle) {
            const float r = RadiusAt(worldScale);
            return {r, r};
        }
        return {std::fabs(size.x * worldScale.x) * 0.5f, std::fabs(size.y * worldScale.y) * 0.5f};
    }
    float RadiusAt(Vec3 worldScale) const {
        return radius * std::max(std::fabs(worldScale.x), std::fabs(worldScale.y));
    }
    bool ContainsPoint(Vec2 worldPoint) const;
    bool CanTouch(const Collider& other) const {
        return (mask & LayerBit(other.layer)) != 0 || (other.mask & LayerBit(layer)) != 0;
    }

  private:
    friend class TriggerSystem;
    Vec2 previousCenter_{};
    bool wasLive_ = false;
    bool listed_ = false; // in the trigger system's list of live colliders
};

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(Vec2 boxSize = {1.0f, 1.0f}) {
        shape = ColliderShape::Box;
        size = boxSize;
    }
};

class CircleCollider : public Collider {
  public:
    explicit CircleCollider(float circleRadius = 0.5f) {
        shape = ColliderShape::Circle;
        radius = circleRadius;
    }
};

} // namespace dw
