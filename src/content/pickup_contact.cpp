/*
 * Looks up a pickup by name in the scene's power-up pool and passes its collider to the player's
 * trigger handler, as if the two had touched.
 */
#include "content/pickup_contact.h"

#include "level/power_up.h"
#include "level/power_up_main.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "run/player_manager.h"

namespace dw {

bool CollectPickup(Scene& scene, std::string_view name) {
    scene.MakeCurrent();
    const PowerUpMain* pool = scene.FindComponent<PowerUpMain>();
    if (pool == nullptr) {
        return false;
    }
    for (SceneObject* child : pool->Object().Children()) {
        Collider* collider = child->GetComponent<Collider>();
        if (child->Name() == name && child->GetComponent<PowerUp>() != nullptr && collider != nullptr) {
            PlayerManager::Instance()->OnTriggerEnter(*collider);
            // Leaving at once keeps the loop from resuming over children the handler may have
            // changed.
            return true;
        }
    }
    return false;
}

} // namespace dw
