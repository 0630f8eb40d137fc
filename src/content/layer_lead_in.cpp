/*
 * Decides by the x at activation, so placing the piece comes first.
 */
#include "content/layer_lead_in.h"

#include "platform/scene_object.h"

namespace dw {

void LayerLeadIn::OnActivate() {
    leadIn->SetActive(Object().LocalPosition().x < kPlacedAtStartX);
}

} // namespace dw
