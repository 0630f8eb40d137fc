// Many runs of the real scene, each to its end screen and retried, with random presses.
#include "game_fixture.h"
#include "level/power_up.h"
#include "level/power_up_main.h"
#include "level/torpedo.h"
#include "level/torpedo_main.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace dw {
namespace {

/// Every member of a pool is in exactly one of its lists; `inPlay` may hold other kinds too.
template <class T>
bool EachInOneList(const std::vector<T*>& members, const std::vector<T*>& idle,
                   const std::vector<T*>& inPlay) {
    for (T* member : members) {
        if (std::count(idle.begin(), idle.end(), member) + std::count(inPlay.begin(), inPlay.end(), member) !=
            1) {
            return false;
        }
    }
    return true;
}

/// The pools of the level, as the scene built them.
struct Pools {
    std::vector<SceneObject*> far, middle, near, groups;
    std::vector<PowerUp*> pickups;
    std::vector<Torpedo*> torpedoes;

    Pools() {
        const LevelGenerator& level = *LevelGenerator::Instance();
        // Scene start placed one far and one middle piece.
        far = level.secondLayer;
        middle = level.thirdLayer;
        for (SceneObject* piece : level.activeElements) {
            (piece->Tag() == "SecondLayer" ? far : middle).push_back(piece);
        }
        near = level.fourthLayer;
        groups = level.obstacles;
        pickups = level.powerUpMain->inactive;
        torpedoes = level.torpedoMain->inactive;
    }

    /// The first pool whose members are not each in exactly one of its lists, or nullptr.
    const char* Fault() const {
        const LevelGenerator& level = *LevelGenerator::Instance();
        const PowerUpMain& pickupPool = *level.powerUpMain;
        const TorpedoMain& torpedoPool = *level.torpedoMain;
        if (!EachInOneList(far, level.secondLayer, level.activeElements)) {
            return "far layer";
        }
        if (!EachInOneList(middle, level.thirdLayer, level.activeElements)) {
            return "middle layer";
        }
        if (!EachInOneList(near, level.fourthLayer, level.activeElements)) {
            return "near layer";
        }
        if (!EachInOneList(groups, level.obstacles, level.activeElements)) {
            return "obstacle groups";
        }
        if (pickupPool.inactive.size() + pickupPool.activated.size() != pickups.size() ||
            !EachInOneList(pickups, pickupPool.inactive, pickupPool.activated)) {
            return "pickups";
        }
        if (torpedoPool.inactive.size() + torpedoPool.activated.size() != torpedoes.size() ||
            !EachInOneList(torpedoes, torpedoPool.inactive, torpedoPool.activated)) {
            return "torpedoes";
        }
        return nullptr;
    }
};

TEST(PoolSoakTest, ThousandRunsWithRandomPressesAllEndAndKeepEveryPoolMemberInOneList) {
    constexpr int kRuns = 1000;
    // Two minutes of game time at 20 frames a second.
    constexpr std::uint64_t kFramesPerRun = 2400;
    auto run = test::MakeRun(test::TestOptions(1280, 720, 1.0f / 20.0f, 11));
    run->Step();
    const Pools pools;
    ASSERT_EQ(pools.Fault(), nullptr);
    ASSERT_EQ(pools.torpedoes.size(), 5u);
    ASSERT_EQ(pools.pickups.size(), 4u);
    QuickStart(run->GetScene());
    LevelManager& manager = *LevelManager::Instance();

    // The raw engine output is the same on every standard library.
    std::mt19937 random(20240611u);
    bool pressed = false;
    std::uint64_t longestRun = 0;
    for (int i = 0; i < kRuns; ++i) {
        const std::uint64_t start = run->Frame();
        bool ended = false;
        while (!ended && run->Frame() - start < kFramesPerRun) {
            // About three changes a second while the submarine can be steered; let go otherwise.
            const bool steering = std::strcmp(run->State(), "running") == 0;
            if (steering ? random() % 7 == 0 : pressed) {
                pressed = !pressed;
                run->PressFree(pressed);
            }
            run->Step();
            const char* fault = pools.Fault();
            ASSERT_EQ(fault, nullptr) << "run " << i << ", frame " << run->Frame() << ": " << fault;
            ended = std::strcmp(run->State(), "end") == 0;
        }
        ASSERT_TRUE(ended) << "run " << i << " did not end in " << kFramesPerRun << " frames";
        longestRun = std::max(longestRun, run->Frame() - start);
        manager.Restart();
    }
    RecordProperty("longest_run_frames", static_cast<int>(longestRun));
}

} // namespace
} // namespace dw
