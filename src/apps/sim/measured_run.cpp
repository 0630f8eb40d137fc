/*
 * Builds a repeatable input for benchmark runs and narrows what the player's collider can meet.
 */
#include "apps/sim/measured_run.h"

#include "content/scene_layers.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "run/player_manager.h"

namespace dw {

namespace {
constexpr std::uint64_t kStartFrame = 5;
constexpr std::uint64_t kFirstClimb = 60;
constexpr std::uint64_t kWeavePeriod = 90;
constexpr std::uint64_t kClimbFrames = 40;
} // namespace

InputScript WeavingRun(std::uint64_t frames) {
    InputScript script;
    script.Add({kStartFrame, ScriptAction::Start, "", Key::Space, 0});
    // Presses fall at 60, 150, 240 and so on. With `frames` = 100 there is one press, at 60, and
    // its release lands on 100, so the last release can lie at or past `frames`.
    for (std::uint64_t frame = kFirstClimb; frame < frames; frame += kWeavePeriod) {
        script.Add({frame, ScriptAction::Press, "", Key::Space, 0});
        script.Add({frame + kClimbFrames, ScriptAction::Release, "", Key::Space, 0});
    }
    return script;
}

void KeepClearOfHazards(Scene& scene) {
    scene.MakeCurrent();
    // Assigning the mask replaces it whole: every layer but the run trigger drops out.
    PlayerManager::Instance()->Object().GetComponent<BoxCollider>()->mask =
        LayerBit(SceneLayers::kRunTrigger);
}

} // namespace dw
