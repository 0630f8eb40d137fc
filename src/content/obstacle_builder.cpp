/*
 * Turns a text map into one parked group of scene objects that scrolls as a whole. Build first has
 * Check look for misfits, which are logged but do not stop it, then walks the grid for coins,
 * mines, emitters and chains, leaves the beams to a second pass in AddBeams, and ends with the two
 * recycling triggers. Cells become positions through LevelLayout, so grid and triggers stay in
 * step. The parts are children of the group, placed in its local coordinates.
 */
#include "content/obstacle_builder.h"

#include "content/level_layout.h"
#include "content/scene_layers.h"
#include "level/laser_beam.h"
#include "level/level_generator.h"
#include "level/obstacles.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace dw {

namespace {

constexpr float kCoinRadius = 1.2f;
constexpr float kMineRadius = 1.6f;
constexpr float kChainWidth = 0.8f;
/// The wreck rests at -31 with its hull reaching up to -29.4; the hull of a
/// submarine at the bottom limit (-26) reaches down to -27.6.
constexpr float kChainClearance = 1.5f;
// Chains and beams go one below this and coins one above. A beam runs to the centre of its
// emitter, so the emitter has to cover the beam's end.
constexpr int kObstacleSorting = 10;
/// A laser emitter's art and the box that wrecks the hull.
constexpr Vec2 kEmitterArt{3.4f, 3.4f};
constexpr Vec2 kEmitterBox{2.8f, 2.8f};
/// The beam's glow, and the narrower core that wrecks the hull.
constexpr float kBeamArtWidth = 2.0f;
constexpr float kBeamCoreWidth = 0.9f;
/// One repeat of the beam picture per this many units (the picture is 4:1).
constexpr float kBeamRepeat = 8.0f;
/// The beam's shimmer runs along it, independent of the level speed.
constexpr float kBeamScrollSpeed = 1.5f;

// The pictures carry their own colours, so the renderers do not tint them.
constexpr Color kArtTint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kCoinColor{1.0f, 0.84f, 0.2f, 1.0f};
constexpr Color kExplosionColor{1.0f, 0.55f, 0.15f, 1.0f};

// Check accepts these cells alone, while Build and AddBeams each act on their own share of them. A
// new cell needs a place here and a branch in one of those two.
bool IsKnownCell(char c) {
    return c == '.' || c == 'o' || c == 'M' || c == 'X' || c == '|' || c == 'L' || c == '-' || c == '!';
}

/// The cell at a place of the grid; open water outside the map.
char CellAt(const ObstacleMap& map, int row, int column) {
    // AddBeams asks for row -1 or column -1 when a run starts at the rim. The row is tested for
    // its sign here; a negative column turns into a huge unsigned number below and fails the
    // length test, as does a column past the end of a short line.
    if (row < 0 || static_cast<std::size_t>(row) >= map.rows.size()) {
        return '.';
    }
    const std::string_view line = map.rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < line.size() ? line[static_cast<std::size_t>(column)] : '.';
}

} // namespace

// Returns the first misfit, worded to follow the map's name in Build's message, or an empty string
// when the map fits. Rows and columns in the text count from 1.
std::string ObstacleBuilder::Check(const ObstacleMap& map) {
    if (map.rows.size() != static_cast<std::size_t>(LevelLayout::kObstacleRows)) {
        return "has " + std::to_string(map.rows.size()) + " rows instead of " +
               std::to_string(LevelLayout::kObstacleRows);
    }
    for (std::size_t row = 0; row < map.rows.size(); ++row) {
        const std::string_view line = map.rows[row];
        if (line.size() != static_cast<std::size_t>(LevelLayout::kObstacleColumns)) {
            return "row " + std::to_string(row + 1) + " has " + std::to_string(line.size()) +
                   " cells instead of " + std::to_string(LevelLayout::kObstacleColumns);
        }
        for (std::size_t column = 0; column < line.size(); ++column) {
            if (!IsKnownCell(line[column])) {
                return "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) +
                       " holds the unknown cell '" + std::string(1, line[column]) + "'";
            }
        }
    }
    return {};
}

// Goes column by column because a chain is a run of cells down one column and becomes a single
// object. Beam cells match no branch here and are left to AddBeams, though they do end a chain. In
// a map that failed the check, missing cells read as open water and cells past column 26 are not
// visited.
SceneObject& ObstacleBuilder::Build(const ObstacleMap& map) {
    const std::string problem = Check(map);
    if (!problem.empty()) {
        scene_.GetLog().Error("Obstacle map '" + std::string(map.name) + "' " + problem +
                              "; the group is built without the cells that do not fit.");
    }
    SceneObject& group = scene_.CreateObject(std::string(map.name), "Obstacles");
    group.SetLocalPosition({LevelGenerator::kParkObstacles, 0.0f, 0.0f}, Motion::Teleport);
    group.AddComponent<Obstacles>();

    const int rows = static_cast<int>(map.rows.size());
    for (int column = 0; column < LevelLayout::kObstacleColumns; ++column) {
        const float x = LevelLayout::ColumnX(column);
        int chainStart = -1;
        // One extra turn past the last row, with a water cell, closes a chain that reaches the
        // bottom; without it that chain would never be added.
        for (int row = 0; row <= rows; ++row) {
            const char cell = row < rows ? CellAt(map, row, column) : '.';
            if (cell == '|') {
                if (chainStart < 0) {
                    chainStart = row;
                }
                continue;
            }
            if (chainStart >= 0) {
                // A run touching the top or bottom row is anchored beyond it.
                const float half = LevelLayout::kCell * 0.5f;
                // A run over rows 3 to 5 gets top 12 + 2 = 14 and bottom 4 - 2 = 2: 12 units for
                // three cells. The run has already ended at this row, hence the row - 1 below.
                const float top =
                    chainStart == 0 ? LevelLayout::kSurfaceY : LevelLayout::RowY(chainStart) + half;
                const float bottom =
                    row == rows ? LevelLayout::kSeaFloorTop : LevelLayout::RowY(row - 1) - half;
                AddChain(group, x, top, bottom);
                chainStart = -1;
            }
            const Vec3 position{x, LevelLayout::RowY(row), 0.0f};
            if (cell == 'o') {
                AddCoin(group, position);
            } else if (cell == 'M') {
                AddMine(group, "Mine", position);
            } else if (cell == 'X') {
                AddMine(group, "MineChain", position);
            } else if (cell == 'L') {
                AddEmitter(group, position);
            }
        }
    }
    AddBeams(group, map);

    const float lastColumnX = LevelLayout::ColumnX(LevelLayout::kObstacleColumns - 1);
    // The trigger's x comes to 62 minus the park x. It meets the edge when the group is 164 units
    // left of its park; the last column is then 144 left of the park x and the next group's first
    // column 80 left, which leaves the 64 units of free water.
    AddTrigger(group, "SpawnTriggerer", LevelLayout::ObstacleSpawnX(LevelLayout::kObstacleColumns));
    // The last column's cells end at 20 + 2 = 22, so the trigger sits at 23. At contact the group
    // is at -125 and that end at -103, the edge's right side.
    AddTrigger(group, "ResetTriggerer", LevelLayout::ResetX(lastColumnX + LevelLayout::kCell * 0.5f));
    return group;
}

void ObstacleBuilder::AddCoin(SceneObject& group, Vec3 position) {
    SceneObject& coin = scene_.CreateObject("Coin", "Obstacles", &group);
    coin.SetLocalPosition(position, Motion::Teleport);
    auto& art = coin.AddComponent<Renderer>();
    art.texture = "coin";
    art.color = kArtTint;
    art.shape = Shape::Ellipse;
    art.size = {kCoinRadius * 2.0f, kCoinRadius * 2.0f};
    art.sortingOrder = kObstacleSorting + 1;
    auto& collider = coin.AddComponent<CircleCollider>(kCoinRadius);
    collider.layer = SceneLayers::kObstacle;
    collider.mask = 0;

    SceneObject& sparkle = scene_.CreateObject("CoinParticle", "Untagged", &coin);
    auto& emitter = sparkle.AddComponent<ParticleEmitter>();
    emitter.durationSec = 0.4f;
    emitter.color = kCoinColor;
    emitter.radius = 2.5f;
}

// The two mine cells differ only in the name passed in. The art is 3.6 units across and the
// collider 3.2, so the picture's rim can be grazed without a hit.
void ObstacleBuilder::AddMine(SceneObject& group, const char* name, Vec3 position) {
    SceneObject& mine = scene_.CreateObject(name, "Obstacles", &group);
    mine.SetLocalPosition(position, Motion::Teleport);
    auto& art = mine.AddComponent<Renderer>();
    art.texture = "mine";
    art.color = kArtTint;
    art.shape = Shape::Ellipse;
    art.size = {kMineRadius * 2.25f, kMineRadius * 2.25f};
    art.sortingOrder = kObstacleSorting;
    auto& collider = mine.AddComponent<CircleCollider>(kMineRadius);
    collider.layer = SceneLayers::kObstacle;
    collider.mask = 0;
    AddExplosion(mine, 6.0f);
}

void ObstacleBuilder::AddChain(SceneObject& group, float x, float top, float bottom) {
    const float length = top - bottom;
    SceneObject& chain = scene_.CreateObject("Chain", "Obstacles", &group);
    chain.SetLocalPosition({x, (top + bottom) * 0.5f, 0.0f}, Motion::Teleport);
    auto& art = chain.AddComponent<Renderer>();
    art.texture = "chain";
    art.color = kArtTint;
    art.size = {kChainWidth * 1.5f, length};
    // One picture per grid cell, so the links keep their size however long the chain is.
    art.textureTiling = {1.0f, length / LevelLayout::kCell};
    art.sortingOrder = kObstacleSorting - 1;
    // An anchored chain is deadly down to the bottom limit of the play area
    // but stops short of the wreck resting on the sand.
    const float cut = bottom <= LevelLayout::kSeaFloorTop ? kChainClearance : 0.0f;
    // For a chain from -14 down to -30 the box is 14.5 long and moved up by 0.75. Its top stays at
    // -14 and its bottom rises to -28.5, between the submarine's lowest reach of -27.6 and the
    // wreck's top at -29.4.
    auto& collider = chain.AddComponent<BoxCollider>(Vec2{kChainWidth, length - cut});
    collider.offset = {0.0f, cut * 0.5f};
    collider.layer = SceneLayers::kObstacle;
    collider.mask = 0;
    AddExplosion(chain, 4.0f);
}

void ObstacleBuilder::AddEmitter(SceneObject& group, Vec3 position) {
    SceneObject& emitter = scene_.CreateObject("Laser", "Obstacles", &group);
    emitter.SetLocalPosition(position, Motion::Teleport);
    auto& art = emitter.AddComponent<Renderer>();
    art.texture = "laser_emitter";
    art.color = kArtTint;
    art.size = kEmitterArt;
    art.sortingOrder = kObstacleSorting;
    auto& collider = emitter.AddComponent<BoxCollider>(kEmitterBox);
    collider.layer = SceneLayers::kObstacle;
    collider.mask = 0;
    AddExplosion(emitter, 5.0f);
}

// Makes one beam of each unbroken run, so the picture and the collider have no joints. The inner
// loops push the outer counter to the run's last cell, which keeps the rest of the run from
// starting beams of its own.
void ObstacleBuilder::AddBeams(SceneObject& group, const ObstacleMap& map) {
    const int rows = static_cast<int>(map.rows.size());
    const float half = LevelLayout::kCell * 0.5f;
    // Beams across: runs of '-' in a row.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < LevelLayout::kObstacleColumns; ++column) {
            if (CellAt(map, row, column) != '-') {
                continue;
            }
            const int first = column;
            while (column + 1 < LevelLayout::kObstacleColumns && CellAt(map, row, column + 1) == '-') {
                ++column;
            }
            // An emitter next to the run draws the beam on to its centre. With 'L' in columns 4
            // and 7 and '-' in 5 and 6, left is -60 - 2 - 2 = -64 and right is -56 + 2 + 2 = -52,
            // a beam of 12 units; without emitters it would be 8.
            const float left =
                LevelLayout::ColumnX(first) - half - (CellAt(map, row, first - 1) == 'L' ? half : 0.0f);
            const float right =
                LevelLayout::ColumnX(column) + half + (CellAt(map, row, column + 1) == 'L' ? half : 0.0f);
            AddBeam(group, {(left + right) * 0.5f, LevelLayout::RowY(row), 0.0f}, right - left, false);
        }
    }
    // Beams up and down: runs of '!' in a column.
    for (int column = 0; column < LevelLayout::kObstacleColumns; ++column) {
        for (int row = 0; row < rows; ++row) {
            if (CellAt(map, row, column) != '!') {
                continue;
            }
            const int first = row;
            while (row + 1 < rows && CellAt(map, row + 1, column) == '!') {
                ++row;
            }
            // Rows count downwards while y grows upwards, so the run's first row gives the top.
            // Rows 4 to 6 between emitters in rows 3 and 7 reach from 12 to -4.
            const float top =
                LevelLayout::RowY(first) + half + (CellAt(map, first - 1, column) == 'L' ? half : 0.0f);
            const float bottom = LevelLayout::RowY(row) - half -
                                 (row + 1 < rows && CellAt(map, row + 1, column) == 'L' ? half : 0.0f);
            AddBeam(group, {LevelLayout::ColumnX(column), (top + bottom) * 0.5f, 0.0f}, top - bottom, true);
        }
    }
}

void ObstacleBuilder::AddBeam(SceneObject& group, Vec3 centre, float length, bool upright) {
    SceneObject& beam = scene_.CreateObject("LaserBeam", "Obstacles", &group);
    beam.SetLocalPosition(centre, Motion::Teleport);
    // The art runs along the object's x axis, turned upright for a beam up
    // and down; colliders do not turn, so the box is given in world axes.
    if (upright) {
        beam.SetLocalRotation(90.0f);
    }
    auto& art = beam.AddComponent<Renderer>();
    art.texture = "laser_beam";
    art.color = kArtTint;
    art.size = {length, kBeamArtWidth};
    art.textureTiling = {length / kBeamRepeat, 1.0f};
    art.sortingOrder = kObstacleSorting - 1;
    // The sides are swapped by hand to match what the rotation does to the art: an upright beam 12
    // units long gets a box 0.9 wide and 12 high.
    auto& collider =
        beam.AddComponent<BoxCollider>(upright ? Vec2{kBeamCoreWidth, length} : Vec2{length, kBeamCoreWidth});
    collider.layer = SceneLayers::kObstacle;
    collider.mask = 0;
    beam.AddComponent<LaserBeam>().scrollSpeed = kBeamScrollSpeed;
    AddExplosion(beam, 4.0f);
}

// A child of its element, so the blast travels with the group. The callers scale it: 6 for a mine,
// 5 for an emitter, 4 for a chain or a beam.
void ObstacleBuilder::AddExplosion(SceneObject& element, float radius) {
    SceneObject& blast = scene_.CreateObject("ExplosionParticle", "Untagged", &element);
    auto& emitter = blast.AddComponent<ParticleEmitter>();
    emitter.durationSec = 0.8f;
    emitter.color = kExplosionColor;
    emitter.radius = radius;
}

// The group is parked at y 0, so the layout's world height serves directly as the local one. The
// layer sets triggers apart from the obstacles that share their tag.
void ObstacleBuilder::AddTrigger(SceneObject& group, const char* name, float x) {
    SceneObject& trigger = scene_.CreateObject(name, "Obstacles", &group);
    trigger.SetLocalPosition({x, LevelLayout::kTriggerY, 0.0f}, Motion::Teleport);
    auto& collider =
        trigger.AddComponent<BoxCollider>(Vec2{LevelLayout::kTriggerSize, LevelLayout::kTriggerSize});
    collider.layer = SceneLayers::kLevelTrigger;
    collider.mask = 0;
}

} // namespace dw
