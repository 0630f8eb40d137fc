#pragma once

#include <string_view>
#include <vector>

namespace dw {

/// One obstacle group drawn as text, a character per grid cell, top row first:
///   '.' open water   'o' coin   'M' floating mine
///   'X' mine on a chain ("MineChain")   '|' chain (a vertical run is one chain)
///   'L' laser emitter ("Laser")
///   '-' laser beam across ('!' up and down); a run of either is one beam
///   ("LaserBeam"), which reaches to the centre of an emitter at either end
struct ObstacleMap {
    std::string_view name;
    std::vector<std::string_view> rows;
};

/// The game's obstacle groups, from easiest to hardest.
const std::vector<ObstacleMap>& ObstacleMaps();

} // namespace dw
