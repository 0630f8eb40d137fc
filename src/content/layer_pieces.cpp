#include "content/layer_pieces.h"

#include "content/layer_lead_in.h"
#include "content/level_layout.h"
#include "content/scene_layers.h"
#include "level/level_generator.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <string>
#include <vector>

namespace dw {

namespace {

struct LayerStyle {
    const char* name;
    const char* tag;
    float park;
    float y;
    /// Height of the art, and the width of one (square) repeat of its picture.
    float height;
    /// Art shared by consecutive pieces at rest; it absorbs one frame's travel
    /// at the layer's fastest rate, so that no seam opens.
    float overlap;
    const char* texture;
    Color color;
    int sortingOrder;
    /// Piece widths in whole repeats of the picture.
    std::vector<int> repeats;
    /// Whole repeats of lead-in art left of a piece placed at the start of the level; 0 for none.
    int leadInRepeats;
};

// The fastest rates are 37.5, 112.5 and 300 units/s at speed factor 3; the
// overlaps also cover a speed factor of 8 (reached after ten minutes without a
// crash) at 60 frames per second, and factor 3 down to 20 frames per second.
// Pieces are whole repeats long and the middle and near overlaps are whole
// repeats, so where a successor's art lies over its predecessor's the pictures
// coincide and the seam does not show. The far picture is translucent, where
// the shared strip would show darker, so its overlap stays narrow.
// The far and middle layers begin the level with a piece at local x 0, whose
// art starts 10 and 25 units left of the centre; two repeats of lead-in fill
// the view left of it on the widest screen. The near layer enters from its park.
// clang-format off
const LayerStyle kLayers[] = {
    {"FarRocks", "SecondLayer", LevelGenerator::kParkSecondLayer, -12.0f, 44.0f, 4.0f, "far_rocks",
     Color{0.16f, 0.26f, 0.42f, 1.0f}, 1, {5, 6, 7}, 2},
    {"MidKelp", "ThirdLayer", LevelGenerator::kParkThirdLayer, -16.0f, 36.0f, 36.0f, "mid_kelp",
     Color{0.1f, 0.34f, 0.3f, 1.0f}, 2, {8, 9, 10}, 2},
    {"NearReef", "FourthLayer", LevelGenerator::kParkFourthLayer, -27.0f, 16.0f, 32.0f, "near_reef",
     Color{0.36f, 0.26f, 0.2f, 1.0f}, 5, {17, 18, 19}, 0},
};
// clang-format on

void AddTrigger(Scene& scene, SceneObject& piece, const char* name, float x) {
    SceneObject& trigger = scene.CreateObject(name, piece.Tag(), &piece);
    trigger.SetLocalPosition({x, LevelLayout::kTriggerY - piece.LocalPosition().y, 0.0f}, Motion::Teleport);
    auto& collider =
        trigger.AddComponent<BoxCollider>(Vec2{LevelLayout::kTriggerSize, LevelLayout::kTriggerSize});
    collider.layer = SceneLayers::kLevelTrigger;
    collider.mask = 0;
}

/// Art of `repeats` whole pictures from local x `left` rightwards.
SceneObject& AddArt(Scene& scene, SceneObject& piece, const LayerStyle& style, const char* name, float left,
                    int repeats) {
    const float width = style.height * static_cast<float>(repeats);
    SceneObject& art = scene.CreateObject(name, "Untagged", &piece);
    art.SetLocalPosition({left + width * 0.5f, 0.0f, 0.0f}, Motion::Teleport);
    auto& renderer = art.AddComponent<Renderer>();
    renderer.texture = style.texture;
    renderer.color = style.color;
    renderer.size = {width, style.height};
    renderer.textureTiling = {static_cast<float>(repeats), 1.0f};
    renderer.sortingOrder = style.sortingOrder;
    return art;
}

SceneObject& BuildPiece(Scene& scene, const LayerStyle& style, std::size_t index) {
    const float width = style.height * static_cast<float>(style.repeats[index]);
    const float artLeft = LevelLayout::ArtLeft(style.park);
    SceneObject& piece = scene.CreateObject(style.name + std::to_string(index + 1), style.tag);
    piece.SetLocalPosition({style.park, style.y, 0.0f}, Motion::Teleport);

    AddArt(scene, piece, style, "Art", artLeft, style.repeats[index]);
    if (style.leadInRepeats > 0) {
        const float leadInWidth = style.height * static_cast<float>(style.leadInRepeats);
        SceneObject& leadIn =
            AddArt(scene, piece, style, "LeadIn", artLeft - leadInWidth, style.leadInRepeats);
        leadIn.SetActive(false);
        piece.AddComponent<LayerLeadIn>().leadIn = &leadIn;
    }

    AddTrigger(scene, piece, "SpawnTriggerer", LevelLayout::LayerSpawnX(style.park, width, style.overlap));
    AddTrigger(scene, piece, "ResetTriggerer", LevelLayout::ResetX(artLeft + width));
    piece.SetActive(false);
    return piece;
}

} // namespace

void BuildLayerPieces(Scene& scene, LevelGenerator& level) {
    std::vector<SceneObject*>* lists[] = {&level.secondLayer, &level.thirdLayer, &level.fourthLayer};
    for (std::size_t layer = 0; layer < std::size(kLayers); ++layer) {
        for (std::size_t index = 0; index < kLayers[layer].repeats.size(); ++index) {
            lists[layer]->push_back(&BuildPiece(scene, kLayers[layer], index));
        }
    }
}

} // namespace dw
