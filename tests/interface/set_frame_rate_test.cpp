/*
 * Checks that the component hands its frame rate to the application once, when its object first
 * becomes active. Each case adds it to an inactive object, steps, activates, steps again, and then
 * toggles the object to see that the rate is left alone.
 */
#include "backend/headless/headless_backend.h"
#include "interface/set_frame_rate.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(SetFrameRateTest, SetsItsRateWhenItsObjectIsFirstActive) {
    struct RateCase {
        bool setInScene;
        int value;
        int expected;
    };
    // The first case leaves the field untouched and so expects the component's default of 30; its
    // value of 0 is not used.
    const RateCase kCases[] = {{false, 0, 30}, {true, 75, 75}, {true, 144, 144}};
    for (const RateCase& c : kCases) {
        SCOPED_TRACE(c.expected);
        Scene scene;
        SceneObject& object = scene.CreateObject("Rate");
        // Inactive before the component is added, so the first step cannot start it.
        object.SetActive(false);
        auto& rate = object.AddComponent<SetFrameRate>();
        if (c.setInScene) {
            rate.targetFrameRate = c.value;
        }
        HeadlessRunner runner(scene);
        runner.Step();
        EXPECT_EQ(scene.GetApp().targetFrameRate, Application{}.targetFrameRate) << "not active yet";
        object.SetActive(true);
        runner.Step();
        EXPECT_EQ(scene.GetApp().targetFrameRate, c.expected);
        // Only the first activation sets it.
        scene.GetApp().targetFrameRate = 50;
        object.SetActive(false);
        object.SetActive(true);
        runner.Step();
        EXPECT_EQ(scene.GetApp().targetFrameRate, 50);
    }
}

} // namespace
} // namespace dw
