#pragma once

namespace dw {

class Scene;

/// Builds the whole game into an empty scene: the managers in frame-tick
/// order, the camera, the hangar, the sea floor, the background layers, the
/// obstacle groups, the left edge, the submarine and the interface.
void BuildGameScene(Scene& scene);

} // namespace dw
