/*
 * Checks that the beam moves its texture sideways by scroll speed times frame time: 32 frames of
 * 1/64 s are 0.5 s, which at speed 2 adds 1.0 to the starting x of 0.5. The result is not wrapped
 * at 1, and y is left alone.
 */
#include "backend/headless/headless_backend.h"
#include "level/laser_beam.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(LaserBeamTest, TextureScrollsAtItsOwnSpeedEveryFrame) {
    Scene scene;
    HeadlessRunner runner(scene, 1.0f / 64.0f);
    SceneObject& beam = scene.CreateObject("LaserBeam");
    Renderer& renderer = beam.AddComponent<Renderer>();
    renderer.textureOffset = Vec2{0.5f, 0.25f};
    LaserBeam& laser = beam.AddComponent<LaserBeam>();
    laser.scrollSpeed = 2.0f;
    runner.RunFrames(32);
    EXPECT_FLOAT_EQ(renderer.textureOffset.x, 1.5f);
    EXPECT_EQ(renderer.textureOffset.y, 0.25f);
}

} // namespace
} // namespace dw
