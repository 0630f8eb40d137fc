#pragma once

#include "level/level_generator.h"

namespace dw {

/// Where the scene puts the camera, the left edge, the recycling triggers and
/// the obstacle grid, and the positions of the trigger children that follow
/// from them. All values are world units.
struct LevelLayout {
    /// Half the visible height: the play area (26 to -26), the wreck's resting
    /// height (-31) and the sea floor strip fit with room for the HUD.
    static constexpr float kCameraSize = 36.0f;
    /// The widest screen (width / height) on which parked pieces stay out of
    /// sight and recycled pieces have fully left it; 21:9 monitors are 2.37.
    static constexpr float kMaxAspect = 2.4f;
    static constexpr float kMaxHalfWidth = kCameraSize * kMaxAspect;

    /// The left-edge trigger volume: a tall thin box well left of the widest screen.
    static constexpr float kEdgeX = -105.0f;
    static constexpr float kEdgeWidth = 4.0f;
    static constexpr float kEdgeHeight = 240.0f;
    /// Spawn and reset triggers: small boxes below the screen, where nothing
    /// but the edge reaches them.
    static constexpr float kTriggerSize = 2.0f;
    static constexpr float kTriggerY = -50.0f;

    /// A parked layer piece's art begins here, just right of the widest screen.
    static constexpr float kArtLeftAtPark = 90.0f;

    /// The obstacle grid: 13 rows of 4 units span the play area; 26 columns per group.
    static constexpr float kCell = 4.0f;
    static constexpr int kObstacleRows = 13;
    static constexpr int kObstacleColumns = 26;
    static constexpr float kTopRowY = 24.0f;
    /// Local x of a group's first column; at the park x it lies right of the widest screen.
    static constexpr float kFirstColumnX = -80.0f;
    /// Free water between the last column of one group and the first column of the next.
    static constexpr float kObstacleGap = 64.0f;
    /// Top of the sand: chains that reach the bottom row are anchored down to it.
    static constexpr float kSeaFloorTop = -30.0f;
    /// Chains that reach the top row hang from above the screen.
    static constexpr float kSurfaceY = 40.0f;

    /// A piece is at this x when a trigger child at local x 0 first touches the edge.
    static constexpr float EdgeContactX() { return kEdgeX + (kEdgeWidth + kTriggerSize) * 0.5f; }

    /// Local x of a layer piece's spawn trigger. The successor enters at `park`;
    /// at the moment of contact this piece's art still reaches `overlap` units
    /// into the successor's, so a seam can only open when one frame's travel
    /// exceeds `overlap`.
    static constexpr float LayerSpawnX(float park, float width, float overlap) {
        return EdgeContactX() - park + width - overlap;
    }
    /// Local x of a reset trigger: at contact the art's right end is at the
    /// edge's right side, left of the widest screen.
    static constexpr float ResetX(float artRight) { return artRight + kTriggerSize * 0.5f; }
    /// Local x at which a layer piece's art begins, so that parked it starts at kArtLeftAtPark.
    static constexpr float ArtLeft(float park) { return kArtLeftAtPark - park; }

    static constexpr float ColumnX(int column) { return kFirstColumnX + kCell * static_cast<float>(column); }
    static constexpr float RowY(int row) { return kTopRowY - kCell * static_cast<float>(row); }
    /// Local x of an obstacle group's spawn trigger: the next group's first
    /// column enters kObstacleGap units after this group's last column.
    static constexpr float ObstacleSpawnX(int columns) {
        return EdgeContactX() - LevelGenerator::kParkObstacles - kFirstColumnX + ColumnX(columns - 1) +
               kObstacleGap;
    }
};

} // namespace dw
