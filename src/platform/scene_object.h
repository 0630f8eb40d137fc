#pragma once

#include "platform/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dw {

class Component;
class Scene;

/// A point of an object's space in world space, with the object's world scale
/// and the frame of its latest teleport (its own or an ancestor's).
struct WorldSample {
    Vec3 point;
    Vec3 scale;
    std::uint64_t lastTeleport = 0;
};

/// How a position change is seen by the trigger system: a continuous move is
/// swept from the old position to the new one; a teleport is not.
enum class Motion { Continuous, Teleport };

/// An object of the scene: name, tag, active flag, a transform in its parent's
/// space (position, uniform-or-not scale, rotation about z in degrees), a
/// parent and children, and its components. Created and owned by the Scene.
class SceneObject {
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    Scene& GetScene() const { return *scene_; }
    std::uint32_t Id() const { return id_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object; components whose activity changes
    /// get OnActivate/OnDeactivate, and a deactivated component's sequences stop.
    void SetActive(bool active);

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position, Motion motion = Motion::Continuous);
    Vec3 Position() const;
    void SetPosition(Vec3 worldPosition, Motion motion = Motion::Continuous);
    /// Moves by `delta` in world space (a continuous move).
    void Translate(Vec3 delta);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) { localScale_ = scale; }
    Vec3 WorldScale() const;
    float LocalRotation() const { return localRotationDeg_; }
    void SetLocalRotation(float degrees) { localRotationDeg_ = degrees; }
    float WorldRotation() const;
    /// Maps a point of this object's local space to world space.
    Vec3 TransformPoint(Vec3 local) const;
    /// TransformPoint, WorldScale and LastTeleport at once, from one walk up the parents (the same
    /// figures, bit for bit): what the trigger system reads of each collider every frame.
    WorldSample SampleWorld(Vec3 local) const;

    SceneObject* Parent() const { return parent_; }
    /// Re-parents the object, keeping its local transform.
    void SetParent(SceneObject* parent);
    const std::vector<SceneObject*>& Children() const { return children_; }
    /// Direct child by name, or nullptr.
    SceneObject* Child(std::string_view name) const;
    /// Any descendant by name, depth first, or nullptr.
    SceneObject* FindDescendant(std::string_view name) const;
    bool IsDescendantOf(const SceneObject& ancestor) const;

    template <class T, class... Args> T& AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// Calls OnMessage(message) on every component of this object and of all
    /// its descendants, active or not.
    void Broadcast(std::string_view message);

    /// The frame counter of the latest teleport of this object or an ancestor.
    std::uint64_t LastTeleport() const;

  private:
    friend class Scene;
    SceneObject(Scene& scene, std::uint32_t id, std::string name, std::string tag);
    Component& Attach(std::unique_ptr<Component> component, bool ticks);
    void RefreshHierarchyActivity(bool parentActive);
    /// This object's own scale, rotation and position applied to a point of its space.
    Vec3 ApplyLocalTransform(Vec3 local) const;

    Scene* scene_;
    std::uint32_t id_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Vec3 localPosition_{};
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    float localRotationDeg_ = 0.0f;
    std::uint64_t teleportFrame_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args> T& SceneObject::AddComponent(Args&&... args) {
    // Only components that override Tick join the frame-tick list, so plain
    // render state and colliders cost nothing per frame.
    constexpr bool ticks = !std::is_same_v<decltype(&T::Tick), void (Component::*)(float)>;
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...), ticks));
}

template <class T> T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* found = dynamic_cast<T*>(component.get())) {
            return found;
        }
    }
    return nullptr;
}

template <class T> T* SceneObject::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (SceneObject* child : children_) {
        if (T* found = child->GetComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace dw
