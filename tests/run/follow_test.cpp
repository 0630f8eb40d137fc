/*
 * Checks the offset that Follow applies, one step per target position: x is the target's minus 12,
 * y is copied and z stays the follower's own.
 */
#include "backend/headless/headless_backend.h"
#include "platform/scene.h"
#include "run/follow.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(FollowTest, StaysTwelveUnitsLeftOfTheTargetAtItsHeightKeepingItsOwnZ) {
    Scene scene;
    HeadlessRunner runner(scene);
    SceneObject& target = scene.CreateObject("Submarine");
    target.SetPosition(Vec3{-30.0f, 4.0f, 0.0f});
    SceneObject& follower = scene.CreateObject("Trail");
    follower.SetPosition(Vec3{5.0f, -7.0f, 3.0f});
    follower.AddComponent<Follow>().target = &target;

    runner.Step();
    EXPECT_EQ(follower.Position(), (Vec3{-42.0f, 4.0f, 3.0f}));

    // The target changes height alone, so x has to stay at -30 - 12 = -42.
    target.SetPosition(Vec3{-30.0f, -11.0f, 0.0f});
    runner.Step();
    EXPECT_EQ(follower.Position(), (Vec3{-42.0f, -11.0f, 3.0f}));
}

} // namespace
} // namespace dw
