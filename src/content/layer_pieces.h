#pragma once

namespace dw {

class LevelGenerator;
class Scene;

/// Creates the pieces of the far, middle and near background layers, each
/// parked and inactive, and puts them in the level scroller's idle lists.
void BuildLayerPieces(Scene& scene, LevelGenerator& level);

} // namespace dw
