/*
 * Checks how the real game scene is put together: tick order, the first menu frame, obstacle
 * groups built from text maps, the pools and the layer pieces. Tests of building alone use a bare
 * Scene on a temporary preferences folder and inspect the objects without stepping. The others
 * start a SimRun through MakeRun and reach the managers through their singletons, so the run has
 * to exist first. Whether a test steps a frame matters, because the first frame already puts some
 * layer pieces into play.
 */
#include "content/game_scene.h"
#include "content/level_layout.h"
#include "content/obstacle_builder.h"
#include "content/obstacle_maps.h"
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "interface/input_manager.h"
#include "interface/resolution_manager.h"
#include "level/laser_beam.h"
#include "level/level_edge.h"
#include "level/obstacles.h"
#include "level/power_up.h"
#include "level/power_up_main.h"
#include "level/torpedo.h"
#include "level/torpedo_indicator.h"
#include "level/torpedo_main.h"
#include "platform/preferences.h"
#include "platform/temp_folder.h"
#include "progress/mission_manager.h"
#include "run/sonic_wave.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace dw {
namespace {

// Uses EXPECT because a fatal gtest assertion needs a void function. A missing component is
// reported and yields 0, so the caller can go on to its other comparisons.
template <class T> std::uint32_t OrderOf(const Scene& scene) {
    const T* component = scene.FindComponent<T>();
    EXPECT_NE(component, nullptr);
    return component == nullptr ? 0 : component->Order();
}

// The order required is input, player, level, then the pools with what they move, then the GUI,
// then the rest. A component added in the wrong place while building the scene breaks this chain.
TEST(GameSceneTest, ManagersTickInFrameOrder) {
    const TempFolder prefs("dw-game-scene-test");
    Scene scene(SceneConfig{1, prefs.Path()});
    BuildGameScene(scene);
    const std::uint32_t input = OrderOf<InputManager>(scene);
    const std::uint32_t player = OrderOf<PlayerManager>(scene);
    const std::uint32_t level = OrderOf<LevelGenerator>(scene);
    const std::uint32_t gui = OrderOf<GUIManager>(scene);
    EXPECT_LT(input, player);
    EXPECT_LT(player, level);
    // The pools and the torpedoes and pickups that move themselves.
    for (const std::uint32_t pool : {OrderOf<TorpedoMain>(scene), OrderOf<Torpedo>(scene),
                                     OrderOf<PowerUpMain>(scene), OrderOf<PowerUp>(scene)}) {
        EXPECT_GT(pool, level);
        EXPECT_LT(pool, gui);
    }
    // These five only have to follow the GUI; their order among themselves is left open.
    for (const std::uint32_t later :
         {OrderOf<LevelManager>(scene), OrderOf<MissionManager>(scene), OrderOf<ResolutionManager>(scene),
          OrderOf<LevelEdge>(scene), OrderOf<Obstacles>(scene)}) {
        EXPECT_GT(later, gui);
    }
}

TEST(GameSceneTest, FirstFrameBringsTheMainMenuUp) {
    auto run = test::MakeRun();
    Scene& scene = run->GetScene();
    run->Step();
    LevelGenerator& level = *LevelGenerator::Instance();
    EXPECT_STREQ(run->State(), "menu");
    EXPECT_TRUE(level.paused);
    EXPECT_FALSE(level.canGenerate);
    // One far and one middle piece at local x 0; nothing else moves.
    ASSERT_EQ(level.activeElements.size(), 2u);
    // The order in the list counts here as well: the SecondLayer piece comes first.
    EXPECT_EQ(level.activeElements[0]->Tag(), "SecondLayer");
    EXPECT_EQ(level.activeElements[1]->Tag(), "ThirdLayer");
    for (const SceneObject* piece : level.activeElements) {
        EXPECT_EQ(piece->LocalPosition().x, 0.0f);
        EXPECT_TRUE(piece->ActiveSelf());
    }
    // Saved progress exists, the missions are loaded and the interface is fitted.
    EXPECT_TRUE(scene.Prefs().HasKey("Coin ammount"));
    const MissionManager& missions = *MissionManager::Instance();
    EXPECT_EQ(missions.activeMissionIDs[0], 0);
    EXPECT_EQ(missions.activeMissionIDs[2], 2);
    EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Warning, "Current Aspect: 17"));
    // The expected position goes with the default 1280 x 720 screen of TestOptions, so another
    // default there may need another number here.
    EXPECT_EQ(PlayerManager::Instance()->Object().Position().x, -54.0f);
    // Elements are picked by their index, so reordering either GUI list changes what these two
    // lines look at.
    EXPECT_TRUE(GUIManager::Instance()->mainMenuElements[10]->ActiveInHierarchy());
    EXPECT_FALSE(GUIManager::Instance()->mainGUIElements[0]->ActiveInHierarchy());
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Error, ""), 0u);
    // Counted at Info level although the text itself starts with "Warning".
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Info, "Warning: There are more than one"), 0u);
}

TEST(GameSceneTest, EveryObstacleMapBuildsAGroupOfTheNamedParts) {
    ASSERT_GE(ObstacleMaps().size(), 8u);
    std::set<std::string_view> names;
    for (const ObstacleMap& map : ObstacleMaps()) {
        // Check returns an empty string for a sound map, otherwise a description of what is wrong.
        EXPECT_EQ(ObstacleBuilder::Check(map), "") << map.name;
        // The second member of insert's result is false when the name was already in the set.
        EXPECT_TRUE(names.insert(map.name).second) << "two maps named " << map.name;
    }

    auto run = test::MakeRun();
    run->Step();
    const LevelGenerator& level = *LevelGenerator::Instance();
    // One group is built per map, so adding a map needs no change in this test.
    ASSERT_EQ(level.obstacles.size(), ObstacleMaps().size());
    int groupsWithLasers = 0;
    for (const SceneObject* group : level.obstacles) {
        SCOPED_TRACE(group->Name());
        EXPECT_EQ(group->Tag(), "Obstacles");
        // Waiting groups stay active but parked at this x; it is their elements that are switched
        // off, as checked below.
        EXPECT_EQ(group->LocalPosition().x, LevelGenerator::kParkObstacles);
        EXPECT_TRUE(group->ActiveSelf());
        const Obstacles* obstacles = group->GetComponent<Obstacles>();
        ASSERT_NE(obstacles, nullptr);
        // The two triggers are children but not elements: a map with a single coin gives three
        // children and one element.
        EXPECT_EQ(obstacles->elements.size(), group->Children().size() - 2);
        for (const char* trigger : {"SpawnTriggerer", "ResetTriggerer"}) {
            const SceneObject* child = group->Child(trigger);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->Tag(), "Obstacles");
            EXPECT_TRUE(child->ActiveInHierarchy());
            EXPECT_NE(child->GetComponent<Collider>(), nullptr);
        }
        bool hasLaser = false;
        for (const SceneObject* element : obstacles->elements) {
            const std::string& name = element->Name();
            EXPECT_TRUE(name == "Coin" || name == "Mine" || name == "Chain" || name == "MineChain" ||
                        name == "Laser" || name == "LaserBeam")
                << name;
            // Comparing the two truth values checks both directions: a beam must have the
            // component and no other element may have it.
            EXPECT_EQ(name == "LaserBeam", element->GetComponent<LaserBeam>() != nullptr) << name;
            hasLaser = hasLaser || name == "LaserBeam";
            EXPECT_EQ(element->Tag(), "Obstacles");
            EXPECT_FALSE(element->ActiveSelf());
            EXPECT_NE(element->GetComponent<Renderer>(), nullptr);
            EXPECT_NE(element->GetComponent<Collider>(), nullptr);
            const SceneObject* particle =
                element->Child(name == "Coin" ? "CoinParticle" : "ExplosionParticle");
            ASSERT_NE(particle, nullptr) << name;
            EXPECT_NE(particle->GetComponent<ParticleEmitter>(), nullptr);
        }
        // Counts groups, not beams, so one map with several beams adds just 1.
        groupsWithLasers += hasLaser ? 1 : 0;
    }
    EXPECT_GE(groupsWithLasers, 2);
}

// Rows lie 4 units apart with row 0 centred at y 24. The three '|' cells start in row 10, centred
// at -16, so their top edge is -14. The last row is centred at -24 and its cell ends at -26, but
// the chain must reach on to -30. That makes one chain 16 units long in place of three pieces.
TEST(GameSceneTest, ChainRunsBecomeOneChainAnchoredToTheSeaFloor) {
    const TempFolder prefs("dw-game-scene-test");
    Scene scene(SceneConfig{1, prefs.Path()});
    std::vector<std::string_view> rows(13, "..........................");
    rows[9] = ".X........................";
    rows[10] = ".|........................";
    rows[11] = ".|........................";
    rows[12] = ".|.....o..................";
    SceneObject& group = ObstacleBuilder(scene).Build(ObstacleMap{"Test", rows});
    int chains = 0;
    for (const SceneObject* child : group.Children()) {
        if (child->Name() == "Chain") {
            ++chains;
            const Renderer& art = *child->GetComponent<Renderer>();
            // The local position is the centre of the art, so half the height either way gives the
            // ends.
            EXPECT_FLOAT_EQ(child->LocalPosition().y - art.size.y * 0.5f, -30.0f);
            EXPECT_FLOAT_EQ(child->LocalPosition().y + art.size.y * 0.5f, -14.0f);
            // Deadly at the bottom of the play area, clear of the wreck on the sand.
            const Collider& collider = *child->GetComponent<Collider>();
            // The collider has its own offset and height: its top matches the art, while its
            // bottom stops short of the art's lower end.
            const float colliderBottom =
                child->LocalPosition().y + collider.offset.y - collider.size.y * 0.5f;
            EXPECT_LT(colliderBottom, -27.6f);
            EXPECT_GT(colliderBottom, -29.4f);
            EXPECT_FLOAT_EQ(child->LocalPosition().y + collider.offset.y + collider.size.y * 0.5f, -14.0f);
        }
    }
    EXPECT_EQ(chains, 1);
    EXPECT_NE(group.Child("MineChain"), nullptr);
    EXPECT_NE(group.Child("Coin"), nullptr);
}

// A run of '-' or '!' between two 'L' cells becomes one beam. Columns and rows are both 4 units
// apart: emitters in columns 2 and 6 give a length of 16 centred on column 4, and rows 2 and 5
// give 12 centred at y 10.
TEST(GameSceneTest, LaserRunsBecomeOneBeamReachingTheEmitters) {
    const TempFolder prefs("dw-game-scene-test");
    Scene scene(SceneConfig{1, prefs.Path()});
    std::vector<std::string_view> rows(13, "..........................");
    // The emitters in columns 6 and 16 share this row with only empty cells between them, so no
    // beam may join them.
    rows[2] = "..L---L.........L.........";
    rows[3] = "................!.........";
    rows[4] = "................!.........";
    rows[5] = "................L.........";
    SceneObject& group = ObstacleBuilder(scene).Build(ObstacleMap{"Test", rows});
    struct BeamCase {
        Vec2 centre;
        Vec2 box; // world axes
        float artLength;
    };
    // From emitter centre to emitter centre: across at y 16, and up and down from y 16 to 4.
    const BeamCase kBeams[] = {{{LevelLayout::ColumnX(4), 16.0f}, {16.0f, 0.9f}, 16.0f},
                               {{LevelLayout::ColumnX(16), 10.0f}, {0.9f, 12.0f}, 12.0f}};
    // Collected in child order and compared by index, so the beam across must be built before the
    // upright one.
    std::vector<const SceneObject*> beams;
    int emitters = 0;
    for (const SceneObject* child : group.Children()) {
        emitters += child->Name() == "Laser" ? 1 : 0;
        if (child->Name() == "LaserBeam") {
            beams.push_back(child);
        }
    }
    EXPECT_EQ(emitters, 4);
    // Fatal, because a third beam would make the loop below read past the end of kBeams.
    ASSERT_EQ(beams.size(), 2u);
    for (std::size_t i = 0; i < beams.size(); ++i) {
        SCOPED_TRACE(i);
        const SceneObject& beam = *beams[i];
        EXPECT_FLOAT_EQ(beam.LocalPosition().x, kBeams[i].centre.x);
        EXPECT_FLOAT_EQ(beam.LocalPosition().y, kBeams[i].centre.y);
        const Collider& collider = *beam.GetComponent<Collider>();
        EXPECT_FLOAT_EQ(collider.size.x, kBeams[i].box.x);
        EXPECT_FLOAT_EQ(collider.size.y, kBeams[i].box.y);
        // The art's length is along its own x for both beams, while the collider box swaps its
        // sides for the upright one.
        EXPECT_FLOAT_EQ(beam.GetComponent<Renderer>()->size.x, kBeams[i].artLength);
        EXPECT_GT(beam.GetComponent<LaserBeam>()->scrollSpeed, 0.0f);
        EXPECT_NE(beam.Child("ExplosionParticle"), nullptr);
    }
}

TEST(GameSceneTest, MalformedMapIsReportedAndBuiltWithoutItsBadCells) {
    const TempFolder prefs("dw-game-scene-test");
    Scene scene(SceneConfig{1, prefs.Path()});
    std::vector<std::string_view> rows(13, "..........................");
    rows[4] = "....Q.....o...............";
    const ObstacleMap map{"Broken", rows};
    // Reports count from 1, so the 'Q' at index 4 of rows[4] is row 5, column 5.
    EXPECT_EQ(ObstacleBuilder::Check(map), "row 5 column 5 holds the unknown cell 'Q'");
    // Building does not stop at a bad cell: the fault goes to the log as an error and the valid
    // cells are still built.
    SceneObject& group = ObstacleBuilder(scene).Build(map);
    EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Error, "Obstacle map 'Broken' row 5 column 5"));
    EXPECT_EQ(group.Children().size(), 3u); // the coin and the two triggers
    EXPECT_EQ(ObstacleBuilder::Check(ObstacleMap{"Short", {"...."}}), "has 1 rows instead of 13");
}

TEST(GameSceneTest, PoolsHoldEveryPickupAndFiveTorpedoesThatTheHullTheEdgeAndTheWaveMeet) {
    auto run = test::MakeRun();
    run->Step();
    const LevelGenerator& level = *LevelGenerator::Instance();
    const PlayerManager& player = *PlayerManager::Instance();
    const std::uint32_t hull = player.Object().GetComponent<Collider>()->mask;
    const std::uint32_t edge = run->GetScene().Find("LevelEdge")->GetComponent<Collider>()->mask;
    const std::uint32_t wave = player.sonicWave->GetComponent<Collider>()->mask;
    // Tests one side only: whether the mask holds the bit of the collider's own layer.
    const auto meets = [](std::uint32_t mask, const Collider& collider) {
        return (mask & LayerBit(collider.layer)) != 0;
    };

    EXPECT_GT(level.powerUpMain->horizontalSpeed, 0.0f);
    std::set<std::string> kinds;
    for (const PowerUp* pickup : level.powerUpMain->inactive) {
        const SceneObject& object = pickup->Object();
        kinds.insert(object.Name());
        EXPECT_EQ(object.Tag(), "PowerUps");
        // Each pickup must point back to the pool that holds it.
        EXPECT_EQ(pickup->parent, level.powerUpMain);
        ASSERT_NE(pickup->trail, nullptr);
        EXPECT_FALSE(pickup->trail->ActiveSelf());
        EXPECT_TRUE(meets(hull, *object.GetComponent<Collider>()) &&
                    meets(edge, *object.GetComponent<Collider>()));
        // Idle pickups wait to the right, beyond the largest half width of the layout.
        EXPECT_GT(object.Position().x, LevelLayout::kMaxHalfWidth);
    }
    // The set folds duplicates together, so a pool may hold several of a kind, but a missing or an
    // additional kind fails.
    EXPECT_EQ(kinds, (std::set<std::string>{"ExtraSpeed", "Shield", "SonicWave", "Revive"}));

    EXPECT_GT(level.torpedoMain->movementSpeed, 0.0f);
    EXPECT_GE(level.torpedoMain->inactive.size(), 5u);
    for (const Torpedo* torpedo : level.torpedoMain->inactive) {
        EXPECT_EQ(torpedo->parent, level.torpedoMain);
        EXPECT_EQ(torpedo->torpedo->Name(), "Torpedo");
        EXPECT_EQ(torpedo->torpedo->Tag(), "Obstacles");
        // The collider sits on the separate body object, not on the object that carries the
        // Torpedo component.
        const Collider& body = *torpedo->torpedo->GetComponent<Collider>();
        EXPECT_TRUE(meets(hull, body) && meets(edge, body) && meets(wave, body));
        // Checks the stored rest positions of body and explosion, not where the objects are at the
        // moment.
        EXPECT_GT(torpedo->originalPos.x, LevelLayout::kMaxHalfWidth);
        EXPECT_NE(torpedo->indicator->GetComponent<TorpedoIndicator>(), nullptr);
        EXPECT_EQ(torpedo->indicator->Position(), Torpedo::kIndicatorRest);
        EXPECT_EQ(torpedo->explosion->Object().Tag(), "Particle");
        EXPECT_GT(torpedo->originalExpPos.x, LevelLayout::kMaxHalfWidth);
    }

    // The shield and the wave: their colliders and what they meet.
    EXPECT_EQ(player.shield->Name(), "Shield");
    EXPECT_EQ(player.shield->Parent(), &player.Object());
    EXPECT_EQ(player.shieldCollider->shape, ColliderShape::Circle);
    // With the same mask as the hull, the shield's circle meets the same layers as the submarine
    // it covers.
    EXPECT_EQ(player.shieldCollider->mask, hull);
    EXPECT_NE(player.sonicWave->GetComponent<SonicWave>(), nullptr);
    // An exact match: a layer added to or taken from the wave's mask has to be changed here too.
    EXPECT_EQ(wave, LayerBit(SceneLayers::kObstacle) | LayerBit(SceneLayers::kTorpedo) |
                        LayerBit(SceneLayers::kLevelTrigger));
}

TEST(GameSceneTest, LayerPiecesCarryTheirTriggers) {
    // Not stepped on purpose: the first frame switches on a SecondLayer and a ThirdLayer piece,
    // and the inactive check below would then fail.
    auto run = test::MakeRun();
    const LevelGenerator& level = *LevelGenerator::Instance();
    const std::pair<const std::vector<SceneObject*>*, const char*> kLayers[] = {
        {&level.secondLayer, "SecondLayer"},
        {&level.thirdLayer, "ThirdLayer"},
        {&level.fourthLayer, "FourthLayer"}};
    for (const auto& [list, tag] : kLayers) {
        ASSERT_GE(list->size(), 3u) << tag;
        for (const SceneObject* piece : *list) {
            EXPECT_EQ(piece->Tag(), tag);
            EXPECT_FALSE(piece->ActiveSelf());
            for (const char* trigger : {"SpawnTriggerer", "ResetTriggerer"}) {
                const SceneObject* child = piece->Child(trigger);
                ASSERT_NE(child, nullptr);
                // The triggers must carry the tag of their own layer, just as those of the
                // obstacle groups carry "Obstacles".
                EXPECT_EQ(child->Tag(), tag);
                EXPECT_NE(child->GetComponent<Collider>(), nullptr);
            }
        }
    }
}

} // namespace
} // namespace dw
