#include "content/shield_bubble.h"

#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "run/player_manager.h"

namespace dw {

void ShieldBubble::Tick(float dtSec) {
    SceneObject& shield = *player->shield;
    if (!player->shieldActive) {
        shown_ = false;
        growing_ = false;
        if (shield.ActiveSelf()) {
            shield.SetLocalScale(PlayerManager::kShieldCollapsed);
            shield.SetActive(false);
        }
        return;
    }
    if (!shown_ && player->characterAnims->CurrentState() == "shield") {
        StartGrowing();
    }
    if (!growing_) {
        return;
    }
    // A hazard broke the shield: the submarine switched the collider off and shrinks it.
    if (!player->shieldCollider->IsEnabled()) {
        growing_ = false;
        return;
    }
    if (player->paused) {
        return;
    }
    progress_ += dtSec / growSec;
    shield.SetLocalScale(Lerp(growFrom_, fullScale, progress_));
    growing_ = progress_ < 1.0f;
}

void ShieldBubble::StartGrowing() {
    shown_ = true;
    growing_ = true;
    progress_ = 0.0f;
    SceneObject& shield = *player->shield;
    // A shield still shown (the shrink of an earlier break not over yet) grows from where it is.
    if (!shield.ActiveSelf()) {
        shield.SetLocalScale(PlayerManager::kShieldCollapsed);
        shield.SetActive(true);
    }
    growFrom_ = shield.LocalScale();
    player->shieldCollider->SetEnabled(true);
}

} // namespace dw
