#pragma once

namespace dw {

class GUIManager;
class MissionManager;
class PlayerManager;
class Scene;
class SceneObject;

/// Creates the interface: the main-menu panels with the touch-to-play
/// object, the HUD, the pause menu, the end screen, the start offer and
/// revive buttons, the mission notices and the pilot figures, and fills the
/// interface manager's lists. `hangarDock` becomes the hangar sub-object
/// that screen fitting places; `sand` is stretched with the other full-width strips.
void BuildInterface(Scene& scene, GUIManager& gui, PlayerManager& player, SceneObject& hangarDock,
                    SceneObject& sand);

} // namespace dw
