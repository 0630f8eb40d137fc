/*
 * Keeps the tree of scene objects with their transforms, activity and components. World transforms
 * are worked out on demand by walking up the parents, so moving an object updates nothing below
 * it. Activity goes the other way: each object caches whether it and its ancestors are all
 * switched on, and a change is pushed down the tree, telling the scene and the components on the
 * way.
 */
#include "platform/scene_object.h"

#include "platform/component.h"
#include "platform/scene.h"

#include <algorithm>
#include <cmath>

namespace dw {

SceneObject::SceneObject(Scene& scene, std::uint32_t id, std::string name, std::string tag)
    : scene_(&scene), id_(id), name_(std::move(name)), tag_(std::move(tag)) {}

SceneObject::~SceneObject() = default;

Component& SceneObject::Attach(std::unique_ptr<Component> component, bool ticks) {
    Component& added = *component;
    added.object_ = this;
    components_.push_back(std::move(component));
    scene_->Register(added, ticks);
    return added;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // Under an inactive parent the result stays false, so only the flag changes and no component
    // hears of it.
    RefreshHierarchyActivity(parent_ == nullptr || parent_->activeInHierarchy_);
}

void SceneObject::RefreshHierarchyActivity(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // Stored before the callbacks, so a component that asks for the object's activity inside
        // one gets the new state.
        activeInHierarchy_ = now;
        scene_->NoteActivityChange();
        if (now) {
            scene_->NoteActivation();
        }
        for (const auto& component : components_) {
            if (now) {
                component->OnActivate();
            } else {
                // Sequences stop first, so OnDeactivate finds them gone, except one that is
                // executing right now, which ends at its next suspension.
                scene_->Sequences().StopAll(*component);
                component->OnDeactivate();
            }
        }
    }
    for (SceneObject* child : children_) {
        child->RefreshHierarchyActivity(activeInHierarchy_);
    }
}

void SceneObject::SetLocalPosition(Vec3 position, Motion motion) {
    localPosition_ = position;
    if (motion == Motion::Teleport) {
        teleportFrame_ = scene_->GetTime().FrameCount();
    }
}

Vec3 SceneObject::Position() const {
    return parent_ == nullptr ? localPosition_ : parent_->TransformPoint(localPosition_);
}

// Scales, then turns about z, then moves. With scale 2, rotation 90 and position (5, 0, 0), the
// point (1, 0, 0) becomes (2, 0, 0), then about (0, 2, 0), then (5, 2, 0).
Vec3 SceneObject::ApplyLocalTransform(Vec3 local) const {
    const Vec3 scale = localScale_;
    Vec3 p{local.x * scale.x, local.y * scale.y, local.z * scale.z};
    if (localRotationDeg_ != 0.0f) {
        const float rad = localRotationDeg_ * 3.14159265358979f / 180.0f;
        const float c = std::cos(rad);
        const float s = std::sin(rad);
        p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
    return p + localPosition_;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    const Vec3 p = ApplyLocalTransform(local);
    return parent_ == nullptr ? p : parent_->TransformPoint(p);
}

WorldSample SceneObject::SampleWorld(Vec3 local) const {
    // The scale multiplies from the root down, as WorldScale does, so the chain is kept to walk it back.
    constexpr int kMaxDepth = 16;
    const SceneObject* chain[kMaxDepth];
    int depth = 0;
    WorldSample sample{local, {}, 0};
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (depth == kMaxDepth) {
            return {TransformPoint(local), WorldScale(), LastTeleport()}; // deeper than any scene of the game
        }
        chain[depth++] = o;
        sample.point = o->ApplyLocalTransform(sample.point);
        sample.lastTeleport = std::max(sample.lastTeleport, o->teleportFrame_);
    }
    // The last entry is the root; there is at least one, as the walk begins at this object. Float
    // products depend on their order, so this must match WorldScale.
    sample.scale = chain[depth - 1]->localScale_;
    for (int i = depth - 2; i >= 0; --i) {
        const Vec3 own = chain[i]->localScale_;
        sample.scale = {sample.scale.x * own.x, sample.scale.y * own.y, sample.scale.z * own.z};
    }
    return sample;
}

void SceneObject::SetPosition(Vec3 worldPosition, Motion motion) {
    if (parent_ == nullptr) {
        SetLocalPosition(worldPosition, motion);
        return;
    }
    // Invert the parent's transform: translation, rotation, then scale.
    Vec3 p = worldPosition - parent_->Position();
    // With the parent at (10, 0, 0), turned 90 degrees and scaled by 2, the world point (10, 4, 0)
    // gives (0, 4, 0), is turned back to about (4, 0, 0) and is stored as (2, 0, 0).
    const float rad = -parent_->WorldRotation() * 3.14159265358979f / 180.0f;
    if (rad != 0.0f) {
        const float c = std::cos(rad);
        const float s = std::sin(rad);
        p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
    const Vec3 scale = parent_->WorldScale();
    // On an axis scaled to zero every local value lands on the same spot, so the undivided one is
    // kept and the division can't yield infinity or NaN.
    auto safeDivide = [](float v, float by) { return by == 0.0f ? v : v / by; };
    SetLocalPosition({safeDivide(p.x, scale.x), safeDivide(p.y, scale.y), safeDivide(p.z, scale.z)}, motion);
}

void SceneObject::Translate(Vec3 delta) {
    SetPosition(Position() + delta);
}

Vec3 SceneObject::WorldScale() const {
    if (parent_ == nullptr) {
        return localScale_;
    }
    const Vec3 p = parent_->WorldScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

float SceneObject::WorldRotation() const {
    return parent_ == nullptr ? localRotationDeg_ : parent_->WorldRotation() + localRotationDeg_;
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent_ == parent || parent == this) {
        return;
    }
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    // The old and new parents may differ in activity, so a move can switch a whole subtree on or
    // off and run its callbacks.
    RefreshHierarchyActivity(parent_ == nullptr || parent_->activeInHierarchy_);
}

SceneObject* SceneObject::Child(std::string_view name) const {
    for (SceneObject* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

// Each child's whole subtree is searched before the next sibling, so a deep match under the first
// child wins over a direct child further on. The object itself isn't tested.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (SceneObject* child : children_) {
        if (child->name_ == name) {
            return child;
        }
        if (SceneObject* found = child->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p != nullptr; p = p->parent_) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

void SceneObject::Broadcast(std::string_view message) {
    for (const auto& component : components_) {
        component->OnMessage(message);
    }
    for (SceneObject* child : children_) {
        child->Broadcast(message);
    }
}

// An ancestor's jump carries this object along, so the latest stamp on the way up counts: own 12
// and parent 40 give 40.
std::uint64_t SceneObject::LastTeleport() const {
    const std::uint64_t own = teleportFrame_;
    return parent_ == nullptr ? own : std::max(own, parent_->LastTeleport());
}

} // namespace dw
