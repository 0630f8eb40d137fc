#pragma once

#include "apps/sim/sim_run.h"
#include "content/scene_layers.h"
#include "interface/gui_manager.h"
#include "interface/quick_start.h"
#include "level/level_generator.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace dw::test {

inline SimOptions TestOptions(int width = 1280, int height = 720, float dtSec = 1.0f / 60.0f,
                              std::uint64_t seed = 7) {
    SimOptions options;
    options.seed = seed;
    options.dtSec = dtSec;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

/// The autoplayer at `skill` playing `runs` runs to their end screen.
inline SimOptions BotOptions(std::uint64_t seed, float skill, std::uint64_t runs) {
    SimOptions options = TestOptions(1280, 720, 1.0f / 60.0f, seed);
    options.bot = true;
    options.botSkill = skill;
    options.untilEnd = true;
    options.runs = runs;
    return options;
}

/// The real game scene run headless, with a script given as text.
inline std::unique_ptr<SimRun> MakeRun(const SimOptions& options = TestOptions(),
                                       const std::string& script = "") {
    return std::make_unique<SimRun>(options, InputScript::Parse(script));
}

/// The hull only meets the first-group trigger, so a long test run never ends in a crash.
inline void MakeSubmarineUntouchable(Scene& scene) {
    scene.MakeCurrent();
    PlayerManager::Instance()->Object().GetComponent<BoxCollider>()->mask =
        LayerBit(SceneLayers::kRunTrigger);
}

/// World x span of a layer piece's art.
struct Span {
    float left;
    float right;
};

inline Span ArtSpan(const SceneObject& piece) {
    const SceneObject& art = *piece.Child("Art");
    const Renderer& renderer = *art.GetComponent<Renderer>();
    const float half = renderer.size.x * art.WorldScale().x * 0.5f;
    return {art.Position().x - half, art.Position().x + half};
}

/// Every member of a pool sits in exactly one of its two lists; a description of the first fault, or empty.
template <class T>
std::string CheckPool(const char* pool, const std::vector<T*>& all, const std::vector<T*>& idle,
                      const std::vector<T*>& inPlay) {
    if (idle.size() + inPlay.size() != all.size()) {
        return std::string(pool) + ": " + std::to_string(idle.size() + inPlay.size()) + " list entries for " +
               std::to_string(all.size()) + " members";
    }
    for (T* member : all) {
        const auto count =
            std::count(idle.begin(), idle.end(), member) + std::count(inPlay.begin(), inPlay.end(), member);
        if (count != 1) {
            return std::string(pool) + ": a member is in " + std::to_string(count) + " lists";
        }
    }
    return {};
}

/// One game event with the frame it came in.
struct SeenEvent {
    std::uint64_t frame;
    std::string ev;
    std::string tag;
    std::string name;
    double value;
};

/// Steps a run and keeps every game event of those frames.
class EventRecorder {
  public:
    explicit EventRecorder(SimRun& run) : run_(run) {}

    void Step(std::uint64_t frames = 1) {
        for (std::uint64_t i = 0; i < frames; ++i) {
            run_.Step();
            for (const GameEvent& event : run_.GetScene().Events().Frame()) {
                seen_.push_back({run_.Frame(), std::string(event.ev), std::string(event.tag),
                                 std::string(event.name), event.value});
            }
        }
    }

    /// The frames of the events of that word (and name, when given), in order.
    std::vector<std::uint64_t> Frames(const std::string& ev, const std::string& name = "") const {
        std::vector<std::uint64_t> frames;
        for (const SeenEvent& event : seen_) {
            if (event.ev == ev && (name.empty() || event.name == name)) {
                frames.push_back(event.frame);
            }
        }
        return frames;
    }
    std::size_t Count(const std::string& ev, const std::string& name = "") const {
        return Frames(ev, name).size();
    }
    const std::vector<SeenEvent>& Seen() const { return seen_; }

  private:
    SimRun& run_;
    std::vector<SeenEvent> seen_;
};

/// Runs until the slides going on are over (presses count again), at most 2 s.
inline void Settle(EventRecorder& recorder) {
    for (int i = 0; i < 120 && !GUIManager::Instance()->canClick; ++i) {
        recorder.Step();
    }
}

/// Presses the button NAME as the script's `button` line does and runs until the slides it set off
/// are over.
inline void Tap(SimRun& run, EventRecorder& recorder, const std::string& name) {
    const std::size_t before = recorder.Count("button", name);
    run.Queue("button " + name);
    recorder.Step(2);
    ASSERT_EQ(recorder.Count("button", name), before + 1) << "the press on " << name << " did nothing";
    Settle(recorder);
}

/// Runs until `count` events `ev` have come since the recorder began, at most `maxFrames`; false when
/// they never came.
inline bool StepUntilCount(EventRecorder& recorder, const std::string& ev, std::size_t count, int maxFrames) {
    for (int i = 0; i < maxFrames && recorder.Count(ev) < count; ++i) {
        recorder.Step();
    }
    return recorder.Count(ev) >= count;
}

/// Runs until the next `ev` event, at most `maxFrames`; false when it never came.
inline bool StepUntilEvent(EventRecorder& recorder, const std::string& ev, int maxFrames) {
    return StepUntilCount(recorder, ev, recorder.Count(ev) + 1, maxFrames);
}

/// Starts a run at the end of frame 5 and runs it until the submarine's controls are on. With
/// `noObstacles` the first-group trigger does nothing in this run, so no obstacle group comes.
inline void StartRunning(SimRun& run, bool noObstacles) {
    run.StepFrames(5);
    QuickStart(run.GetScene());
    PlayerManager& player = *PlayerManager::Instance();
    player.firstObstacleGenerated = noObstacles;
    for (int i = 0; i < 120 && !player.subEnabled; ++i) {
        run.Step();
    }
}

/// The first element of that name in the idle obstacle groups, shown with its collider on and
/// not yet placed anywhere; its group stays idle and parked.
inline SceneObject* IdleElement(const std::string& name, std::size_t skip = 0) {
    for (SceneObject* group : LevelGenerator::Instance()->obstacles) {
        for (SceneObject* element : group->Children()) {
            if (element->Name() == name && skip-- == 0) {
                element->SetActive(true);
                element->GetComponent<Renderer>()->visible = true;
                element->GetComponent<Collider>()->SetEnabled(true);
                return element;
            }
        }
    }
    return nullptr;
}

} // namespace dw::test
