/*
 * Collects a group's elements once at scene start, then shows or hides them together. SceneStart
 * has to run first, because the other two methods walk only the list it fills.
 */
#include "level/obstacles.h"

#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace dw {

void Obstacles::SceneStart() {
    for (SceneObject* child : Object().Children()) {
        // Matched by exact name: a renamed trigger would count as an element and be hidden with
        // the rest.
        if (child->Name() == "SpawnTriggerer" || child->Name() == "ResetTriggerer") {
            continue;
        }
        elements.push_back(child);
        child->SetActive(false);
    }
}

void Obstacles::ActivateChild() {
    for (SceneObject* element : elements) {
        element->SetActive(true);
        // Collected coins and exploded hazards were hidden by switching these off.
        if (auto* renderer = element->GetComponent<Renderer>()) {
            renderer->visible = true;
            renderer->SetEnabled(true);
        }
        if (auto* collider = element->GetComponent<Collider>()) {
            collider->SetEnabled(true);
        }
    }
}

void Obstacles::DeactivateChild() {
    for (SceneObject* element : elements) {
        // Elements without this child are simply hidden.
        if (SceneObject* explosion = element->Child("ExplosionParticle")) {
            if (auto* emitter = explosion->GetComponent<ParticleEmitter>()) {
                emitter->Stop();
            }
        }
        element->SetActive(false);
    }
}

} // namespace dw
