#pragma once

#include "platform/collider.h"

#include <cstdint>

namespace dw {

/// Collider layers of the game scene. Level volumes have an empty mask, so
/// only the colliders that look for them (the hull, the edge) test against them.
struct SceneLayers {
    static constexpr int kPlayer = 1;
    /// Coins and hazards of obstacle groups.
    static constexpr int kObstacle = 2;
    static constexpr int kPickup = 3;
    /// "SpawnTriggerer" and "ResetTriggerer" children.
    static constexpr int kLevelTrigger = 4;
    static constexpr int kEdge = 5;
    /// "ObstacleGenTriggerer".
    static constexpr int kRunTrigger = 6;
    static constexpr int kTorpedo = 7;
    /// Interface buttons, the only layer presses are ray cast against.
    static constexpr int kButton = 8;

    /// What the hull reacts to.
    static constexpr std::uint32_t kHullMask =
        LayerBit(kObstacle) | LayerBit(kPickup) | LayerBit(kRunTrigger) | LayerBit(kTorpedo);
    /// What the left edge recycles or resets.
    static constexpr std::uint32_t kEdgeMask =
        LayerBit(kLevelTrigger) | LayerBit(kPickup) | LayerBit(kTorpedo);
};

} // namespace dw
