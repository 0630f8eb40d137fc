/*
 * Tests liveness, then screen bounds, then a camera ray through the button's projected centre, and
 * returns at the first test that fails.
 */
#include "interface/button_reach.h"

#include "platform/collider.h"
#include "platform/scene.h"
#include "platform/trigger_system.h"

namespace dw {

ButtonReach ReachOf(Scene& scene, const Collider& button, std::uint32_t mask) {
    ButtonReach reach;
    // The default status is already NotLive, and the point stays zero.
    if (!button.IsLive()) {
        return reach;
    }
    const Screen& screen = scene.GetScreen();
    reach.point = TriggerSystem::WorldToScreen(scene.GetCamera(), screen, button.WorldCenter());
    if (reach.point.x < 0.0f || reach.point.y < 0.0f || reach.point.x > static_cast<float>(screen.width) ||
        reach.point.y > static_cast<float>(screen.height)) {
        reach.status = ButtonReach::Status::OffScreen;
        return reach;
    }
    const auto hit = scene.Triggers().RayCastFromCamera(scene.GetCamera(), screen, reach.point, mask);
    // A ray that hits nothing, say because the mask leaves out the button's layer, also counts as
    // Covered, with a null coveredBy.
    if (!hit || hit->collider != &button) {
        reach.status = ButtonReach::Status::Covered;
        reach.coveredBy = hit ? hit->collider : nullptr;
        return reach;
    }
    reach.status = ButtonReach::Status::Pressable;
    return reach;
}

} // namespace dw
