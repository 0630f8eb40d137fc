/*
 * Begins a run from code and reads `gui.starting` to learn whether the start took hold.
 */
#include "interface/quick_start.h"

#include "interface/change_avatar.h"
#include "interface/gui_manager.h"
#include "platform/scene.h"

namespace dw {

bool QuickStart(Scene& scene) {
    scene.MakeCurrent();
    GUIManager& gui = *GUIManager::Instance();
    // A start already on would leave the flag set and pass for success below.
    if (gui.starting) {
        return false;
    }
    gui.StartToPlay();
    if (!gui.starting) {
        return false;
    }
    scene.Find("TavrinelStart")->GetComponent<ChangeAvatar>()->change();
    return true;
}

} // namespace dw
