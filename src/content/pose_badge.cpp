/*
 * Polls the animator every tick and writes to the sprite renderer only when the chosen look
 * changes.
 */
#include "content/pose_badge.h"

#include "platform/render.h"
#include "platform/scene_object.h"

namespace dw {

void PoseBadge::SceneStart() {
    art_ = Object().GetComponent<SpriteRenderer>();
    poses_ = Object().GetComponent<Animator>();
    Show(normal);
}

void PoseBadge::Tick(float /*dtSec*/) {
    Show(poses_->CurrentState() == "shield" ? shield : normal);
}

void PoseBadge::Show(const Look& look) {
    // Looks are compared by address, so edits to the one on show don't appear until the other has
    // been shown.
    if (shown_ == &look) {
        return;
    }
    shown_ = &look;
    art_->sprite = look.sprite;
    art_->color = look.color;
}

} // namespace dw
