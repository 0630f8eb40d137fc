/*
 * Builds the sorted list of what to paint in a frame. Classify sorts new scene components into
 * kinds once and keeps them in known_; Collect then filters those by their present state and sorts
 * the rest. Both known_ and classified_ carry over between frames, so one DrawList must serve one
 * scene, and its components must outlive its use.
 */
#include "backend/sdl/draw_list.h"

#include "platform/render.h"
#include "platform/scene.h"

#include <algorithm>

namespace dw {

namespace {

// Particles draw with the renderer of their object or its nearest ancestor,
// just after it when their depth is the same (they are created later).
int ParticleSortingOrder(const SceneObject& object) {
    // The walk starts at the emitter's own object and ends at the first renderer found; with none
    // up to the root the order is 0.
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (const auto* renderer = o->GetComponent<Renderer>()) {
            return renderer->sortingOrder;
        }
    }
    return 0;
}

} // namespace

void DrawList::Classify(const Scene& scene) {
    // Components are never removed, so each is looked at once.
    const auto& components = scene.Components();
    // classified_ is an index into the component list, so this relies on new components being
    // appended at the end.
    for (; classified_ < components.size(); ++classified_) {
        const Component* component = components[classified_];
        if (dynamic_cast<const Renderer*>(component) != nullptr) {
            known_.push_back({DrawItem::Kind::Sprite, component, 0});
        } else if (dynamic_cast<const TextLabel*>(component) != nullptr) {
            known_.push_back({DrawItem::Kind::Text, component, 0});
        } else if (dynamic_cast<const ParticleEmitter*>(component) != nullptr) {
            // The order is found here once and stored, sparing Collect the walk up the parents in
            // each frame.
            known_.push_back(
                {DrawItem::Kind::Particles, component, ParticleSortingOrder(component->Object())});
        }
    }
}

void DrawList::Collect(const Scene& scene) {
    Classify(scene);
    items_.clear();
    for (const Known& known : known_) {
        const Component& component = *known.component;
        if (!component.IsActiveAndEnabled()) {
            continue;
        }
        DrawItem item{known.kind, &component, known.sortingOrder, component.Object().Position().z,
                      component.Order()};
        switch (known.kind) {
        case DrawItem::Kind::Sprite: {
            const auto& renderer = static_cast<const Renderer&>(component);
            if (!renderer.visible) {
                // Inside the switch, `continue` goes on to the next component of the loop, so the
                // item is never pushed.
                continue;
            }
            item.sortingOrder = renderer.sortingOrder;
            break;
        }
        case DrawItem::Kind::Text: {
            const auto& label = static_cast<const TextLabel&>(component);
            if (!label.visible || label.text.empty()) {
                continue;
            }
            item.sortingOrder = label.sortingOrder;
            break;
        }
        case DrawItem::Kind::Particles:
            if (!static_cast<const ParticleEmitter&>(component).IsPlaying()) {
                continue;
            }
            // Particles keep the order set from known.sortingOrder above.
            break;
        }
        items_.push_back(item);
    }
    // Items with (order, z) of (1, 9), (0, 2) and (0, 5) come out as (0, 5), (0, 2), (1, 9).
    // std::sort does not keep equal items in place, so creation order settles ties and overlapping
    // drawables do not swap between frames.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder < b.sortingOrder;
        }
        if (a.z != b.z) {
            return a.z > b.z;
        }
        return a.order < b.order;
    });
}

} // namespace dw
