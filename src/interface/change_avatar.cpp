/*
 * Looks up the running figure once at scene start; change() relies on that pointer, so it must
 * come later.
 */
#include "interface/change_avatar.h"

#include "platform/render.h"
#include "platform/scene.h"
#include "run/level_manager.h"

namespace dw {

void ChangeAvatar::SceneStart() {
    characterTavrinel = GetScene().Find("TavrinelNormal");
}

void ChangeAvatar::change() {
    characterTavrinel->GetComponent<SpriteRenderer>()->visible = true;
    // Only the picture is hidden; this call leaves the object itself active.
    Object().GetComponent<SpriteRenderer>()->visible = false;
    Animator* animator = Object().GetComponent<Animator>();
    animator->StopPlayback();
    animator->SetEnabled(false);
    GetScene().Events().Emit("avatar", Object().Tag(), Object().Name());
    LevelManager::Instance()->StartLevel();
}

} // namespace dw
