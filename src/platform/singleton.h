#pragma once

#include "platform/scene.h"

#include <cstdint>

namespace dw {

/// One manager per scene: `Instance()` returns the registered component or,
/// while none is registered, finds one in the current scene and stores it.
/// The stored instance and the counter belong to the scene, so each new scene
/// starts with none.
template <class T> class ManagerSingleton {
  public:
    static T* Instance() {
        SingletonSlot& slot = Slot();
        if (slot.instance == nullptr) {
            slot.instance = Scene::Current()->FindComponent<T>();
        }
        return static_cast<T*>(slot.instance);
    }
    /// Number of components of this kind that have run their scene start.
    static std::int32_t Instances() { return Slot().instances; }

  protected:
    /// The scene-start step of a manager: counts it and, if it is the first,
    /// stores it as the instance. Returns false for a duplicate, which the
    /// caller reports with its own warning.
    static bool RegisterInstance(T& self) {
        SingletonSlot& slot = Slot();
        slot.instances += 1;
        if (slot.instances < 2) {
            slot.instance = &self;
            return true;
        }
        return false;
    }

  private:
    static SingletonSlot& Slot() {
        static const char key = 0;
        return Scene::Current()->Singletons().Slot(&key);
    }
};

} // namespace dw
