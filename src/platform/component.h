#pragma once

#include "platform/sequence.h"

#include <cstdint>
#include <string_view>

namespace dw {

class Collider;
class Log;
class Scene;
class SceneObject;

/// Base of all game logic attached to scene objects. The runtime calls the
/// virtual hooks; a component that has no use for one leaves it empty.
class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    Scene& GetScene() const;
    Log& GetLog() const;

    /// A disabled component gets no frame ticks; its sequences keep running.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// True when enabled and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    /// Starts a sequence on this component; its first step runs before this returns.
    void StartSequence(Sequence sequence, std::string_view name = {});
    /// Starts the sequence registered under `name` with one argument (see RegisterSequence).
    void StartSequence(std::string_view name, float argument = 0.0f);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    // Hooks called by the runtime.
    virtual void SceneStart() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void Tick(float /*dtSec*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// A broadcast message ("Pause", "Resume", "ResetThis", ...).
    virtual void OnMessage(std::string_view /*message*/) {}
    /// Builds the sequence registered under `name`; returns an empty Sequence
    /// for names this component does not know.
    virtual Sequence MakeNamedSequence(std::string_view /*name*/, float /*argument*/) { return {}; }

    std::uint32_t Order() const { return order_; }

  protected:
    Component() = default;

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    std::uint32_t order_ = 0;
    bool enabled_ = true;
    bool started_ = false;
};

} // namespace dw
