#include "content/game_scene.h"

#include "content/ad_cards.h"
#include "content/interface_layout.h"
#include "content/layer_pieces.h"
#include "content/level_layout.h"
#include "content/level_pools.h"
#include "content/mission_list.h"
#include "content/obstacle_builder.h"
#include "content/obstacle_maps.h"
#include "content/presentation.h"
#include "content/scene_layers.h"
#include "content/steady_play.h"
#include "content/submarine.h"
#include "interface/gui_manager.h"
#include "interface/input_manager.h"
#include "interface/resolution_manager.h"
#include "level/level_edge.h"
#include "level/level_generator.h"
#include "level/power_up_main.h"
#include "level/torpedo_main.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "progress/mission_list_check.h"
#include "progress/mission_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"
#include "services/kestrune_event_manager.h"

namespace dw {

namespace {

constexpr Vec3 kHangarStart{39.0f, 1.0f, 0.0f};

SceneObject& BuildHangar(Scene& scene) {
    SceneObject& hangar = scene.CreateObject("Hangar", "Untagged");
    hangar.SetLocalPosition(kHangarStart, Motion::Teleport);
    auto& art = hangar.AddComponent<Renderer>();
    art.texture = "hangar";
    art.size = {100.0f, 64.0f};
    art.sortingOrder = 3;

    // It leaves with the hangar at the start of every run and passes the
    // submarine on the way, at any height the submarine can be at.
    SceneObject& firstGroup = scene.CreateObject("ObstacleGenTriggerer", "Obstacles", &hangar);
    firstGroup.SetLocalPosition({20.0f, -kHangarStart.y, 0.0f}, Motion::Teleport);
    auto& trigger = firstGroup.AddComponent<BoxCollider>(Vec2{2.0f, 90.0f});
    trigger.layer = SceneLayers::kRunTrigger;
    trigger.mask = 0;
    return hangar;
}

SceneObject& BuildHangarDock(Scene& scene, SceneObject& hangar) {
    // The submarine's berth on the hangar's catwalk, placed under its starting x by screen fitting.
    SceneObject& dock = scene.CreateObject("HangarDock", "Untagged", &hangar);
    dock.SetLocalPosition({0.0f, 4.0f, 0.0f}, Motion::Teleport);
    return dock;
}

Renderer& BuildSeaFloor(Scene& scene) {
    // One texture repeat per 100 units once fitted to the screen width, so
    // that the offset's speed in repeats per second matches the foreground.
    SceneObject& sand = scene.CreateObject("Sand", "Untagged");
    sand.SetLocalPosition({0.0f, LevelLayout::kSeaFloorTop - 4.0f, 0.0f}, Motion::Teleport);
    auto& art = sand.AddComponent<Renderer>();
    art.texture = "seafloor";
    art.size = {1.0f, 8.0f};
    art.sortingOrder = 7;
    return art;
}

void BuildLevelEdge(Scene& scene) {
    SceneObject& edge = scene.CreateObject("LevelEdge", "Untagged");
    edge.SetLocalPosition({LevelLayout::kEdgeX, 0.0f, 0.0f}, Motion::Teleport);
    auto& collider = edge.AddComponent<BoxCollider>(Vec2{LevelLayout::kEdgeWidth, LevelLayout::kEdgeHeight});
    collider.layer = SceneLayers::kEdge;
    collider.mask = SceneLayers::kEdgeMask;
    edge.AddComponent<LevelEdge>();
}

} // namespace

void BuildGameScene(Scene& scene) {
    Camera& camera = scene.GetCamera();
    camera.orthographicSize = LevelLayout::kCameraSize;
    camera.position = {0.0f, 0.0f, -10.0f};
    camera.background = Color{0.04f, 0.16f, 0.3f, 1.0f};

    // Frame ticks run in creation order: input, submarine, level scroller,
    // the pools with their torpedoes and pickups, interface manager, then everything else.
    // Presses are ray cast against the interface's buttons only.
    scene.CreateObject("InputManager", "Manager").AddComponent<InputManager>().mask =
        LayerBit(SceneLayers::kButton);
    SceneObject& sub = scene.CreateObject("Submarine", "Player");
    auto& player = sub.AddComponent<PlayerManager>();
    sub.SetLocalPosition({player.startingPos, PlayerManager::kStartHeight, 0.0f}, Motion::Teleport);
    auto& level = scene.CreateObject("LevelGenerator", "Manager").AddComponent<LevelGenerator>();
    auto& torpedoes = scene.CreateObject("TorpedoPool", "Manager").AddComponent<TorpedoMain>();
    auto& powerUps = scene.CreateObject("PowerUpPool", "Manager").AddComponent<PowerUpMain>();
    BuildTorpedoes(scene, torpedoes);
    BuildPickups(scene, powerUps);
    auto& gui = scene.CreateObject("GUIManager", "Manager").AddComponent<GUIManager>();

    scene.CreateObject("LevelManager", "Manager").AddComponent<LevelManager>();
    auto& missions = scene.CreateObject("MissionManager", "Manager").AddComponent<MissionManager>();
    missions.missions = MissionList();
    RequirePlayable(missions.missions);
    scene.CreateObject("ResolutionManager", "Manager").AddComponent<ResolutionManager>();
    scene.CreateObject("KestruneEventManager", "Manager").AddComponent<KestruneEventManager>();

    SceneObject& hangar = BuildHangar(scene);
    SceneObject& dock = BuildHangarDock(scene, hangar);
    Renderer& sand = BuildSeaFloor(scene);
    BuildLevelEdge(scene);
    BuildLayerPieces(scene, level);
    ObstacleBuilder obstacles(scene);
    for (const ObstacleMap& map : ObstacleMaps()) {
        level.obstacles.push_back(&obstacles.Build(map));
    }
    level.torpedoMain = &torpedoes;
    level.powerUpMain = &powerUps;
    level.hangar = &hangar;
    level.sand = &sand;

    BuildSubmarine(scene, player);
    BuildInterface(scene, gui, player, dock, sand.Object());
    BuildPresentation(scene);
    BuildAdvertising(scene, gui);
    ReserveForSteadyPlay(scene);
}

} // namespace dw
