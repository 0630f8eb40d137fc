#pragma once

namespace dw {

class PowerUpMain;
class Scene;
class TorpedoMain;

/// Creates one pickup of each power-up under the pool's object, resting right of the screen.
void BuildPickups(Scene& scene, PowerUpMain& pool);

/// Creates the torpedoes under the pool's object: each a root with its body,
/// warning indicator and explosion, resting right of the screen.
void BuildTorpedoes(Scene& scene, TorpedoMain& pool);

} // namespace dw
