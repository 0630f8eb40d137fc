#pragma once

namespace dw {

class PlayerManager;
class Scene;

/// Gives the submarine (the object carrying `player`) its hull art and
/// collider, the shield, the effect emitters, the speed trail and the sonic
/// wave object, and sets the player's scene references to them.
void BuildSubmarine(Scene& scene, PlayerManager& player);

} // namespace dw
