// One frame of the runtime on a scene the size of the game's: how long it
// takes and how many heap allocations it makes once warmed up.
#include "apps/heap_count/alloc_counter.h"
#include "backend/headless/headless_backend.h"
#include "platform/collider.h"
#include "platform/scene.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// A small tick, like most of the game's components: a little arithmetic.
class Bobber : public dw::Component {
  public:
    explicit Bobber(float phase) : phase_(phase) {}
    void Tick(float dtSec) override {
        phase_ += dtSec;
        if (phase_ > 6.2831853f) {
            phase_ -= 6.2831853f;
        }
        offset_ = 0.1f * phase_ - 0.3f;
        benchmark::DoNotOptimize(offset_);
    }

  private:
    float phase_;
    float offset_ = 0.0f;
};

// Sweeps its object back and forth along its lane; lanes hold one or two
// sweepers, and the two of a shared lane cross now and then.
class Sweeper : public dw::Component {
  public:
    Sweeper(float speed, float halfRange) : speed_(speed), halfRange_(halfRange) {}
    void Tick(float dtSec) override {
        const float x = Object().LocalPosition().x;
        if ((speed_ > 0.0f && x > halfRange_) || (speed_ < 0.0f && x < -halfRange_)) {
            speed_ = -speed_;
        }
        Object().Translate({speed_ * dtSec, 0.0f, 0.0f});
    }
    void OnTriggerEnter(dw::Collider&) override { ++contacts_; }
    std::uint32_t Contacts() const { return contacts_; }

  private:
    float speed_;
    float halfRange_;
    std::uint32_t contacts_ = 0;
};

// Runs one sequence of its kind and starts it again as soon as it ends.
class Sequencer : public dw::Component {
  public:
    explicit Sequencer(int kind) : kind_(kind) {}
    void Tick(float) override {
        if (!running_) {
            running_ = true;
            StartSequence(Make(), "Cycle");
        }
        paused_ = !paused_;
    }

  private:
    dw::Sequence Make() {
        switch (kind_ % 4) {
        case 0:
            return FrameCycle();
        case 1:
            return SecondsCycle();
        case 2:
            return PauseAwareCycle();
        default:
            return EndOfFrameCycle();
        }
    }
    dw::Sequence FrameCycle() {
        for (int i = 0; i < 3 + kind_ % 5; ++i) {
            co_await dw::WaitFrame{};
        }
        running_ = false;
    }
    dw::Sequence SecondsCycle() {
        co_await dw::WaitSeconds{0.05 + 0.01 * kind_};
        co_await dw::WaitFrame{};
        running_ = false;
    }
    dw::Sequence PauseAwareCycle() {
        co_await dw::PauseAwareWait(0.1, &paused_);
        running_ = false;
    }
    dw::Sequence EndOfFrameCycle() {
        co_await dw::WaitEndOfFrame{};
        co_await dw::WaitFrame{};
        co_await dw::WaitEndOfFrame{};
        running_ = false;
    }

    int kind_;
    bool running_ = false;
    bool paused_ = false;
};

constexpr int kGroups = 30; // each a parent with 9 children: 300 objects
constexpr int kChildrenPerGroup = 9;
constexpr int kColliders = 60; // two per group
constexpr int kSequencers = 20;
constexpr int kWarmUpFrames = 600;

// The benchmark scene, built and warmed up so that every pool has grown to
// what steady play needs.
struct FrameBenchScene {
    dw::Scene scene;
    dw::HeadlessRunner runner{scene};

    FrameBenchScene() {
        int colliders = 0;
        int sequencers = 0;
        for (int g = 0; g < kGroups; ++g) {
            dw::SceneObject& group = scene.CreateObject("Group " + std::to_string(g), "Group");
            group.SetLocalPosition({0.0f, 3.0f * static_cast<float>(g), 0.0f});
            group.AddComponent<Bobber>(0.1f * static_cast<float>(g));
            for (int c = 0; c < kChildrenPerGroup; ++c) {
                dw::SceneObject& child = scene.CreateObject("Child", "Piece", &group);
                child.AddComponent<Bobber>(0.2f * static_cast<float>(c));
                if (c < 2 && colliders < kColliders) {
                    // Every third lane has its two sweepers crossing; the others
                    // keep them apart in y.
                    const bool crossing = g % 3 == 0;
                    child.SetLocalPosition(
                        {c == 0 ? -4.0f : 4.0f, crossing ? 0.0f : (c == 0 ? 0.0f : 1.5f), 0.0f});
                    child.AddComponent<dw::BoxCollider>(dw::Vec2{1.0f, 0.5f}).layer = c;
                    child.AddComponent<Sweeper>(c == 0 ? 6.0f + 0.1f * static_cast<float>(g) : -5.0f, 5.0f);
                    ++colliders;
                } else if (c == 2 && sequencers < kSequencers) {
                    child.AddComponent<Sequencer>(sequencers++);
                }
            }
        }
        runner.RunFrames(kWarmUpFrames);
    }
};

void BM_Runtime_Frame(benchmark::State& state) {
    auto bench = std::make_unique<FrameBenchScene>();
    for (auto _ : state) {
        bench->runner.Step();
    }
}
BENCHMARK(BM_Runtime_Frame)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_Runtime_FrameAllocations(benchmark::State& state) {
    // Building the scene allocates plenty: a non-zero count here shows the counter works.
    const std::uint64_t beforeBuild = dw_heap_allocations();
    auto bench = std::make_unique<FrameBenchScene>();
    state.counters["allocs_building_scene"] = static_cast<double>(dw_heap_allocations() - beforeBuild);
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    std::uint32_t contacts = 0;
    for (auto _ : state) {
        const std::uint64_t before = dw_heap_allocations();
        bench->runner.Step();
        allocations += dw_heap_allocations() - before;
        ++frames;
    }
    for (dw::Component* component : bench->scene.Components()) {
        if (auto* sweeper = dynamic_cast<Sweeper*>(component)) {
            contacts += sweeper->Contacts();
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["contacts_seen"] = static_cast<double>(contacts);
    state.counters["pool_heap_blocks"] = static_cast<double>(bench->scene.Frames().HeapBlocks());
}
BENCHMARK(BM_Runtime_FrameAllocations)->Iterations(6000)->Unit(benchmark::kMicrosecond);

} // namespace
