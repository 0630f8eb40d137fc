#pragma once

#include "apps/sim/sim_run.h"
#include "content/scene_layers.h"
#include "level/level_generator.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <memory>
#include <string>

namespace dw::test {

inline SimOptions TestOptions(int width = 1280, int height = 720, float dtSec = 1.0f / 60.0f, std::uint64_t seed = 7) {
    SimOptions options;
    options.seed = seed;
    options.dtSec = dtSec;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

/// The real game scene run headless, with a script given as text.
inline std::unique_ptr<SimRun> MakeRun(const SimOptions& options = TestOptions(), const std::string& script = "") {
    return std::make_unique<SimRun>(options, InputScript::Parse(script));
}

/// The hull only meets the first-group trigger, so a long test run never ends in a crash.
inline void MakeSubmarineUntouchable(Scene& scene) {
    scene.MakeCurrent();
    PlayerManager::Instance()->Object().GetComponent<BoxCollider>()->mask = LayerBit(SceneLayers::kRunTrigger);
}

/// World x span of a layer piece's art.
struct Span {
    float left;
    float right;
};

inline Span ArtSpan(const SceneObject& piece) {
    const SceneObject& art = *piece.Child("Art");
    const Renderer& renderer = *art.GetComponent<Renderer>();
    const float half = renderer.size.x * art.WorldScale().x * 0.5f;
    return {art.Position().x - half, art.Position().x + half};
}

} // namespace dw::test
