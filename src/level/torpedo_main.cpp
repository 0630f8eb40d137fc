/*
 * Runs a pool of torpedoes as two lists of pointers to components found on child objects. A launch
 * takes the front of the idle list and a return appends to its back, so torpedoes are reused in
 * the order they came back. SceneStart has to fill the pool before the first launch, or that
 * launch is skipped. Resetting, pausing and resuming the whole pool go out as broadcast messages.
 */
#include "level/torpedo_main.h"

#include "level/torpedo.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <algorithm>

namespace dw {

void TorpedoMain::SceneStart() {
    for (SceneObject* child : Object().Children()) {
        Torpedo* torpedo = child->GetComponent<Torpedo>();
        // Torpedoes already in either list are passed over, so running this again adds no
        // duplicates.
        if (torpedo != nullptr && std::find(inactive.begin(), inactive.end(), torpedo) == inactive.end() &&
            std::find(activated.begin(), activated.end(), torpedo) == activated.end()) {
            inactive.push_back(torpedo);
        }
    }
    // Launches and resets only move torpedoes between the two lists, which then never allocate.
    activated.reserve(inactive.size() + activated.size());
}

void TorpedoMain::LaunchTorpedo() {
    if (inactive.empty()) {
        // Skip this torpedo; the volley and the later ones go on.
        if (!emptyWarned_) {
            emptyWarned_ = true;
            GetLog().Warning("TorpedoMain: no idle torpedo, so a launch was skipped; give the scene more "
                             "torpedoes (the level goes on).");
        }
        GetScene().Events().Emit("torpedoSkipped", Object().Tag(), Object().Name());
        return;
    }
    Torpedo* torpedo = inactive.front();
    inactive.erase(inactive.begin());
    // The lists are updated before Launch runs, so a reset made during it would already find the
    // torpedo in play.
    activated.push_back(torpedo);
    torpedo->Launch(movementSpeed);
}

void TorpedoMain::ResetTorpedo(Torpedo& sender) {
    const auto inPlay = std::find(activated.begin(), activated.end(), &sender);
    // A second reset of the same torpedo emits no event, and the check below keeps it from being
    // listed twice.
    if (inPlay != activated.end()) {
        activated.erase(inPlay);
        GetScene().Events().Emit("torpedoReset", sender.Object().Tag(), sender.Object().Name());
    }
    if (std::find(inactive.begin(), inactive.end(), &sender) == inactive.end()) {
        inactive.push_back(&sender);
    }
}

void TorpedoMain::ResetAll() {
    Object().Broadcast("ResetThis");
}

void TorpedoMain::PauseAll() {
    Object().Broadcast("Pause");
}

void TorpedoMain::ResumeAll() {
    Object().Broadcast("Resume");
}

} // namespace dw
