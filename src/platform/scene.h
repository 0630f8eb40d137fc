#pragma once

#include "platform/application.h"
#include "platform/component.h"
#include "platform/frame_pool.h"
#include "platform/game_events.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/sequence_scheduler.h"
#include "platform/sound_clips.h"
#include "platform/time.h"
#include "platform/trigger_system.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw {

class Preferences;

struct SceneConfig {
    std::uint64_t seed = 1;
    /// Folder of the preferences file; empty uses the user's data folder.
    std::string prefsFolder;
    bool echoLog = false;
};

struct SingletonSlot {
    Component* instance = nullptr;
    std::int32_t instances = 0;
};

/// The manager singletons' state of one scene, keyed by manager type.
class SingletonRegistry {
  public:
    SingletonSlot& Slot(const void* key);

  private:
    std::vector<std::pair<const void*, SingletonSlot>> slots_;
};

/// Owns every object and component of a running game world and the services
/// they use. Objects live as long as the scene. The most recently constructed
/// (or stepped) scene is the current one, which manager lookups use.
class Scene {
  public:
    explicit Scene(SceneConfig config = {});
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    SceneObject& CreateObject(std::string name, std::string tag = "Untagged", SceneObject* parent = nullptr);
    /// First object with this name in creation order, active or not.
    SceneObject* Find(std::string_view name) const;
    template <class T> T* FindComponent() const;
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    /// Every component in creation order (the order of frame ticks).
    const std::vector<Component*>& Components() const { return components_; }

    Log& GetLog() { return log_; }
    Random& GetRandom() { return random_; }
    Time& GetTime() { return time_; }
    Input& GetInput() { return input_; }
    Camera& GetCamera() { return camera_; }
    Screen& GetScreen() { return screen_; }
    Application& GetApp() { return app_; }
    TriggerSystem& Triggers() { return triggers_; }
    SequenceScheduler& Sequences() { return sequences_; }
    SingletonRegistry& Singletons() { return singletons_; }
    FramePool& Frames() { return frames_; }
    /// This frame's game events (see GameEvent).
    GameEvents& Events() { return events_; }
    /// The sound clips that the scene's sound sources play.
    SoundClips& Clips() { return clips_; }
    /// The preferences store, opened on first use. Throws PreferencesInUse when another store holds
    /// the folder, so an app opens it before its first frame.
    Preferences& Prefs();
    /// Hands the saves asked for during the frame to the store's writer, as one write; emits a
    /// "saveStart" event when any was asked for. The runtime calls it as a frame ends.
    void StartRequestedSaves();

    static Scene* Current();
    void MakeCurrent();

    /// Runs the scene start of every active component that has not started, in creation order.
    void StartPendingComponents();
    /// Frame ticks of every active, enabled, started component, in creation order.
    void TickComponents(float dtSec);
    /// An object's activity or a component's enabled flag changed: the frame ticks and the trigger
    /// system look again at what is switched on. Between such changes they visit only that.
    void NoteActivityChange() {
        tickListStale_ = true;
        triggers_.NoteLivenessChange();
    }

  private:
    friend class SceneObject;
    void Register(Component& component, bool ticks);
    /// Something became active: components waiting for their scene start may start now.
    void NoteActivation() { startsPending_ = true; }
    /// Makes `ticking_` the enabled tickers of active objects again, after an activity change.
    void RefreshTickList();

    SceneConfig config_;
    Log log_;
    FramePool frames_;
    Time time_;
    Random random_;
    Input input_;
    Camera camera_;
    Screen screen_;
    Application app_;
    GameEvents events_;
    SoundClips clips_;
    TriggerSystem triggers_;
    SingletonRegistry singletons_;
    std::unique_ptr<Preferences> prefs_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> tickers_; // components that override Tick, in creation order
    std::vector<Component*> ticking_; // the enabled ones of active objects, in creation order
    bool tickListStale_ = true;
    std::vector<Component*> unstarted_; // in creation order
    bool startsPending_ = false;
    SequenceScheduler sequences_; // last: its sequences go before the objects they refer to
    Scene* previous_ = nullptr;
};

template <class T> T* Scene::FindComponent() const {
    for (Component* component : components_) {
        if (auto* found = dynamic_cast<T*>(component)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace dw
