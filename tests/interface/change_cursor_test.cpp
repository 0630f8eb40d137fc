/*
 * Checks that ChangeCursor hands its picture, hot spot and mode to the app at scene start: the
 * app's cursor is empty until the first runner step, and that single step sets all three values.
 */
#include "backend/headless/headless_backend.h"
#include "interface/change_cursor.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(ChangeCursorTest, SetsThePictureHotSpotAndModeOnSceneStart) {
    Scene scene;
    auto& cursor = scene.CreateObject("Cursor").AddComponent<ChangeCursor>();
    cursor.cursorTexture = "pointer";
    cursor.hotSpot = {3.0f, 4.0f};
    cursor.cursorMode = CursorMode::ForceSoftware;
    EXPECT_TRUE(scene.GetApp().cursor.empty());
    HeadlessRunner(scene).Step();
    EXPECT_EQ(scene.GetApp().cursor, "pointer");
    EXPECT_EQ(scene.GetApp().cursorHotSpot, (Vec2{3.0f, 4.0f}));
    EXPECT_EQ(scene.GetApp().cursorMode, CursorMode::ForceSoftware);
}

} // namespace
} // namespace dw
