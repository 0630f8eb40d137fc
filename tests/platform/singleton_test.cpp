/*
 * Checks that a manager component registers once per scene and that the state behind it belongs to
 * the scene, not to the process. Harbour registers itself when it starts and logs when another was
 * there first. The tests read Instance and Instances before and after frames run, and across
 * scenes that follow or overlap each other.
 */
#include "backend/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/singleton.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

class Harbour : public Component, public ManagerSingleton<Harbour> {
  public:
    bool registered = false;
    void SceneStart() override {
        // False for a later duplicate, which is still counted but does not replace the first.
        registered = RegisterInstance(*this);
        if (!registered) {
            GetLog().Info("Warning: There are more than one Harbour in the scene");
        }
    }
};

TEST(ManagerSingletonTest, FirstRegisteredStaysTheInstanceAndDuplicatesAreCounted) {
    Scene scene;
    HeadlessRunner runner(scene);
    auto& first = scene.CreateObject("First").AddComponent<Harbour>();
    auto& second = scene.CreateObject("Second").AddComponent<Harbour>();
    runner.RunFrames(2);
    EXPECT_TRUE(first.registered);
    EXPECT_FALSE(second.registered);
    EXPECT_EQ(Harbour::Instance(), &first);
    EXPECT_EQ(Harbour::Instances(), 2);
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Info, "more than one Harbour"), 1u);
}

TEST(ManagerSingletonTest, InstanceFindsTheComponentBeforeAnyRegisters) {
    Scene scene;
    scene.CreateObject("Other");
    auto& harbour = scene.CreateObject("Harbour").AddComponent<Harbour>();
    EXPECT_EQ(Harbour::Instance(), &harbour);
    // Looking the instance up finds it in the scene but does not register it; that waits for
    // SceneStart.
    EXPECT_EQ(Harbour::Instances(), 0);
}

TEST(ManagerSingletonTest, EachNewSceneStartsWithNone) {
    {
        Scene scene;
        HeadlessRunner runner(scene);
        scene.CreateObject("Harbour").AddComponent<Harbour>();
        runner.Step();
        // Makes sure there was state that could leak into the next scene.
        ASSERT_EQ(Harbour::Instances(), 1);
    }
    Scene outer;
    HeadlessRunner outerRunner(outer);
    auto& outerHarbour = outer.CreateObject("Harbour").AddComponent<Harbour>();
    // The component exists but has not started, so a 1 here could only come from the earlier
    // scene.
    EXPECT_EQ(Harbour::Instances(), 0);
    outerRunner.Step();
    {
        // A scene built while another lives has its own state too.
        Scene inner;
        EXPECT_EQ(Harbour::Instances(), 0);
        EXPECT_EQ(Harbour::Instance(), nullptr);
    }
    // With the inner scene gone, the outer one is current again and its registration is intact.
    EXPECT_EQ(Harbour::Instance(), &outerHarbour);
    EXPECT_EQ(Harbour::Instances(), 1);
}

} // namespace
} // namespace dw
