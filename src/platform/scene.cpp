#include "platform/scene.h"

#include "platform/assert.h"
#include "platform/collider.h"
#include "platform/preferences.h"

#include <algorithm>
#include <vector>

namespace dw {

namespace {
Scene* gCurrent = nullptr;

// Every live scene, so that one going away can be unlinked from the others.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
} // namespace

SingletonSlot& SingletonRegistry::Slot(const void* key) {
    for (auto& entry : slots_) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    slots_.emplace_back(key, SingletonSlot{});
    return slots_.back().second;
}

Scene::Scene(SceneConfig config)
    : config_(std::move(config)), random_(config_.seed), sequences_(log_, time_) {
    log_.SetEcho(config_.echoLog);
    objects_.reserve(512);
    components_.reserve(1024);
    tickers_.reserve(256);
    ticking_.reserve(256);
    unstarted_.reserve(1024);
    previous_ = gCurrent;
    LiveScenes().push_back(this);
    MakeCurrent();
}

Scene::~Scene() {
    sequences_.StopEverything();
    // Scenes made while this one was current fall back to the one before it,
    // so the current scene is never one already destroyed.
    std::vector<Scene*>& live = LiveScenes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (Scene* scene : live) {
        if (scene->previous_ == this) {
            scene->previous_ = previous_;
        }
    }
    if (gCurrent == this) {
        gCurrent = previous_;
        FramePool::SetCurrent(previous_ != nullptr ? &previous_->frames_ : nullptr);
    }
}

Scene* Scene::Current() {
    return gCurrent;
}

void Scene::MakeCurrent() {
    gCurrent = this;
    FramePool::SetCurrent(&frames_);
}

Preferences& Scene::Prefs() {
    if (!prefs_) {
        const std::string folder =
            config_.prefsFolder.empty() ? Preferences::DefaultFolder() : config_.prefsFolder;
        prefs_ = std::make_unique<Preferences>(log_, folder);
    }
    return *prefs_;
}

void Scene::StartRequestedSaves() {
    if (!prefs_) {
        return;
    }
    const Preferences::SaveStart start = prefs_->StartRequestedSave();
    if (start.requests > 0) {
        events_.Emit("saveStart", "prefs", start.outcome, start.requests);
    }
}

SceneObject& Scene::CreateObject(std::string name, std::string tag, SceneObject* parent) {
    const auto id = static_cast<std::uint32_t>(objects_.size() + 1);
    objects_.push_back(
        std::unique_ptr<SceneObject>(new SceneObject(*this, id, std::move(name), std::move(tag))));
    SceneObject& object = *objects_.back();
    if (parent != nullptr) {
        object.SetParent(parent);
    }
    return object;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->Name() == name) {
            return object.get();
        }
    }
    return nullptr;
}

void Scene::Register(Component& component, bool ticks) {
    component.order_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back(&component);
    if (ticks) {
        tickers_.push_back(&component);
        // Room for every ticker switched on at once, so refreshing the list in play never allocates.
        ticking_.reserve(tickers_.size());
        tickListStale_ = true;
    }
    unstarted_.push_back(&component);
    startsPending_ = true;
    if (auto* collider = dynamic_cast<Collider*>(&component)) {
        triggers_.Register(*collider);
    }
}

void Scene::StartPendingComponents() {
    // Only a new component or an activation can make a scene start due. A scene
    // start may activate other objects; their components start in this same
    // pass when they come later in the order, or in the next frame's.
    if (!startsPending_) {
        return;
    }
    startsPending_ = false;
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* component = unstarted_[i];
        if (!component->started_ && component->object_->ActiveInHierarchy()) {
            component->started_ = true;
            component->SceneStart();
        }
    }
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [](const Component* component) { return component->started_; }),
                     unstarted_.end());
}

void Scene::RefreshTickList() {
    tickListStale_ = false;
    ticking_.clear();
    for (Component* component : tickers_) {
        if (component->enabled_ && component->object_->ActiveInHierarchy()) {
            ticking_.push_back(component);
        }
    }
}

void Scene::TickComponents(float dtSec) {
    if (tickListStale_) {
        RefreshTickList();
    }
#if defined(DW_ASSERTS) && DW_ASSERTS
    std::size_t switchedOn = 0;
    for (const Component* component : tickers_) {
        switchedOn += component->enabled_ && component->object_->ActiveInHierarchy() ? 1 : 0;
    }
    DW_ASSERT(switchedOn == ticking_.size(), "an activity change went by without NoteActivityChange");
#endif
    for (std::size_t i = 0; i < ticking_.size(); ++i) {
        Component* component = ticking_[i];
        if (component->started_ && component->enabled_ && component->object_->ActiveInHierarchy()) {
            component->Tick(dtSec);
        }
        if (tickListStale_) {
            // This tick switched something on or off: the pass goes on through the fresh list after
            // this component, so one switched on later in the order still ticks in this frame.
            const std::uint32_t order = component->order_;
            RefreshTickList();
            const auto next =
                std::upper_bound(ticking_.begin(), ticking_.end(), order,
                                 [](std::uint32_t o, const Component* c) { return o < c->order_; });
            i = static_cast<std::size_t>(next - ticking_.begin());
            --i; // wraps below zero when nothing came before; the loop's ++i brings it back
        }
    }
}

} // namespace dw
