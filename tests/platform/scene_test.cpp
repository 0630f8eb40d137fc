/*
 * Checks that Scene::Current and FramePool::Current follow the newest scene still alive:
 * destroying an older one changes nothing, and destroying the newest falls back to the one before
 * it, or to null.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>
#include <memory>

namespace dw {
namespace {

TEST(SceneTest, TheCurrentSceneIsNeverOneAlreadyDestroyed) {
    auto first = std::make_unique<Scene>();
    auto second = std::make_unique<Scene>();
    EXPECT_EQ(Scene::Current(), second.get());
    first.reset();
    EXPECT_EQ(Scene::Current(), second.get());
    second.reset();
    EXPECT_EQ(Scene::Current(), nullptr);
    EXPECT_EQ(FramePool::Current(), nullptr);

    Scene outer;
    {
        Scene inner;
        EXPECT_EQ(Scene::Current(), &inner);
        EXPECT_EQ(FramePool::Current(), &inner.Frames());
    }
    EXPECT_EQ(Scene::Current(), &outer);
    EXPECT_EQ(FramePool::Current(), &outer.Frames());
}

} // namespace
} // namespace dw
