/*
 * Sorts what enters the trigger by name and tag and passes it on. Spawn triggerers ask
 * LevelGenerator for a new piece, reset triggerers put their own piece to sleep, and pickups and
 * torpedoes get a reset message. LevelGenerator's instance must exist before a triggerer arrives.
 */
#include "level/level_edge.h"

#include "level/level_generator.h"
#include "level/obstacles.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <memory>

namespace dw {

namespace {

// Pickups and torpedoes reset themselves on the "ResetThis" message (the same
// one their pools broadcast), sent here to the one object's own components.
void SendResetThis(SceneObject& target) {
    for (const std::unique_ptr<Component>& component : target.Components()) {
        component->OnMessage("ResetThis");
    }
    target.GetScene().Events().Emit("edgeReset", target.Tag(), target.Name());
}

} // namespace

void LevelEdge::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    const std::string& name = object.Name();
    const std::string& tag = object.Tag();
    LevelGenerator* level = LevelGenerator::Instance();

    // The name is tested before the tag, because a triggerer's tag only says which layer it
    // belongs to.
    if (name == "SpawnTriggerer") {
        if (tag == "SecondLayer") {
            level->GenerateSecondLayer(0);
        } else if (tag == "ThirdLayer") {
            level->GenerateThirdLayer(0);
        } else if (tag == "FourthLayer") {
            level->GenerateFourthLayer(0);
        } else if (tag == "Obstacles") {
            level->GenerateObstacles();
        }
    } else if (name == "ResetTriggerer") {
        // The triggerer is a child of its piece, and the whole piece is what goes back.
        SceneObject* piece = object.Parent();
        if (piece == nullptr) {
            return;
        }
        if (tag == "SecondLayer" || tag == "ThirdLayer" || tag == "FourthLayer") {
            level->SleepPiece(*piece);
        } else if (tag == "Obstacles") {
            if (auto* group = piece->GetComponent<Obstacles>()) {
                // A piece without an Obstacles component skips this but is still put to sleep.
                group->DeactivateChild();
            }
            level->SleepPiece(*piece);
        }
    } else if (tag == "PowerUps") {
        SendResetThis(object);
    } else if (name == "Torpedo") {
        // The collider sits on a child, while the message goes to the parent's components; a
        // pickup receives it on the collider's own object.
        if (SceneObject* torpedo = object.Parent()) {
            SendResetThis(*torpedo);
        }
    }
}

} // namespace dw
