/*
 * Fits a small menu layout to several screen shapes and compares the resulting x positions, widths
 * and log lines with worked numbers. A fixture builds the scene and steps it once, so the manager
 * has measured the screen before a test calls Fit. Everything then follows from one value, the
 * horizontal extent, which is the orthographic size times width over height. Further tests take
 * the screen's area away, before or after that first measurement, and add a second manager beside
 * the first.
 */
#include "backend/headless/headless_backend.h"
#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/player_manager.h"

#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

// The expected positions are rounded to about seven digits, so they are compared within a
// thousandth of a unit. Values that the fitting copies or leaves alone are compared exactly
// instead.
constexpr float kTolerance = 1e-3f;

/// The layout objects of one of each kind, the hangar on the level scroller and the submarine.
struct FittingScene {
    // Screen and camera are set before anything is stepped, because the manager measures them at
    // scene start. Objects get x values that differ from their fitted ones, so a fitting that
    // skips one of them shows up as a failed comparison.
    FittingScene(int width, int height, float orthographicSize) : runner(scene) {
        scene.GetScreen() = Screen{width, height};
        scene.GetCamera().orthographicSize = orthographicSize;
        // The scroller's own scene start needs the whole level; fitting needs only its hangar.
        SceneObject& levelObject = scene.CreateObject("Level");
        // Switched off before the component is added, so that the step at the end of this
        // constructor does not run the scroller's start.
        levelObject.SetActive(false);
        level = &levelObject.AddComponent<LevelGenerator>();
        hangar = &Place("Hangar", 40.0f);
        level->hangar = hangar;
        // An uneven scale other than 1, so the test can see that fitting sets the hangar's scale
        // back to 1 on each axis.
        hangar->SetLocalScale(Vec3{3.0f, 2.0f, 2.0f});
        sub = &Place("Submarine", -37.0f);
        player = &sub->AddComponent<PlayerManager>();
        SceneObject& column = scene.CreateObject("Column");
        // The parent stands at x 7, so a fitting that wrote a local x to its child would end up 7
        // units off in the world.
        column.SetPosition(Vec3{7.0f, 0.0f, 0.0f}, Motion::Teleport);
        headerLeft = &Place("HeaderLeft", 0.0f, &column);
        guiLeft = &Place("GuiLeft", 0.0f);
        headerRight = &Place("HeaderRight", 0.0f);
        guiRight = &Place("GuiRight", 0.0f);
        bar = &Place("Bar", 0.0f);
        header = &Place("Header", 0.0f);
        otherShop = &Place("Price", 0.0f);
        strip = &Place("Strip", 0.0f);
        stripRenderer = &strip->AddComponent<Renderer>();
        // Both tiling values matter later: x is replaced by the fitting, while y must still be 4
        // afterwards.
        stripRenderer->textureTiling = Vec2{1.0f, 4.0f};
        logo = &Place("Logo", 0.0f);
        touch = &Place("TouchToPlay", 0.0f);
        hangarSub = &Place("HangarSub", 0.0f);
        manager = &scene.CreateObject("Resolution").AddComponent<ResolutionManager>();
        // One frame lets the manager start and take its first measurement, which the tests read
        // before they call Fit.
        runner.Step();
    }

    SceneObject& Place(const std::string& name, float x, SceneObject* parent = nullptr) {
        SceneObject& object = scene.CreateObject(name, "Untagged", parent);
        object.SetPosition(Vec3{x, 3.5f, -2.0f}, Motion::Teleport);
        return object;
    }

    // Passes each object in the argument slot whose rule it is to follow; the lists hold one
    // object each, apart from the bars, whose third entry is expected to keep its width. The
    // submarine is not passed, yet it has to move as well.
    void Fit() {
        manager->SetResolutionSettingNew({strip}, {bar, header, otherShop}, {headerLeft}, {guiLeft},
                                         {headerRight}, {guiRight}, {}, logo, touch, hangar, hangarSub);
    }

    // Declared before the runner, which takes the scene in the constructor's initializer list;
    // members are built in the order of declaration and destroyed in reverse, so the scene
    // outlives its runner.
    Scene scene;
    HeadlessRunner runner;
    LevelGenerator* level = nullptr;
    SceneObject* hangar = nullptr;
    SceneObject* sub = nullptr;
    PlayerManager* player = nullptr;
    SceneObject* headerLeft = nullptr;
    SceneObject* guiLeft = nullptr;
    SceneObject* headerRight = nullptr;
    SceneObject* guiRight = nullptr;
    SceneObject* bar = nullptr;
    SceneObject* header = nullptr;
    SceneObject* otherShop = nullptr;
    SceneObject* strip = nullptr;
    Renderer* stripRenderer = nullptr;
    SceneObject* logo = nullptr;
    SceneObject* touch = nullptr;
    SceneObject* hangarSub = nullptr;
    ResolutionManager* manager = nullptr;
};

// Inputs of one screen and the results expected from it. With extent e the numbers follow left = 5
// - e, mainHL = 20 - e/2, mainHR = e/2 - 15, scale = 2e, hangar = -e/2, hangarEnd = -(1.5e + 175)
// and sub = 10 - e. For e = 100 that gives -95, -30, 35, 200, -50, -325 and -90, the last row of
// the table.
struct FitCase {
    int width;
    int height;
    float orthographicSize;
    const char* aspectLog;
    const char* extentLog;
    const char* verticalLog;
    float extent;
    float left;
    float mainHL;
    float mainHR;
    float scale;
    float hangar;
    float hangarEnd;
    float sub;
};

TEST(ResolutionManager, FitsTheLayoutToEachAspect) {
    // The logged aspect is ten times width over height with the fraction cut off: 1024/768 gives
    // 13.33 and so 13, 2340/1080 gives 21.67 and so 21. The last row repeats the 1280x720 screen
    // with a larger camera, which changes the extent but not the aspect.
    const FitCase cases[] = {
        {1024, 768, 50.0f, "Current Aspect: 13", "cameraHorizontalExtent: 66.666664",
         "cameraVerticalExtent: 50", 66.66667f, -61.66667f, -13.33333f, 18.33333f, 133.3333f, -33.33333f,
         -275.0f, -56.66667f},
        {1280, 720, 50.0f, "Current Aspect: 17", "cameraHorizontalExtent: 88.888885",
         "cameraVerticalExtent: 50", 88.88889f, -83.88889f, -24.44444f, 29.44444f, 177.7778f, -44.44444f,
         -308.3333f, -78.88889f},
        {2340, 1080, 50.0f, "Current Aspect: 21", "cameraHorizontalExtent: 108.333336",
         "cameraVerticalExtent: 50", 108.3333f, -103.3333f, -34.16667f, 39.16667f, 216.6667f, -54.16667f,
         -337.5f, -98.33333f},
        {1280, 720, 56.25f, "Current Aspect: 17", "cameraHorizontalExtent: 100",
         "cameraVerticalExtent: 56.25", 100.0f, -95.0f, -30.0f, 35.0f, 200.0f, -50.0f, -325.0f, -90.0f},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A new scene for each case, so neither log lines nor moved objects carry over from the
        // case before.
        FittingScene s(c.width, c.height, c.orthographicSize);
        EXPECT_NEAR(s.manager->cameraHorizontalExtent, c.extent, kTolerance) << "measured at scene start";
        // None of the expected end positions is -300, so the later comparison cannot pass on the
        // untouched default.
        EXPECT_EQ(s.manager->hangarEndXPosition, -300.0f) << "default until fitted";
        s.Fit();

        EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, c.aspectLog));
        EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, c.extentLog));
        EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, c.verticalLog));
        EXPECT_NEAR(s.manager->cameraHorizontalExtent, c.extent, kTolerance);
        EXPECT_EQ(s.manager->cameraVerticalExtent, c.orthographicSize);
        EXPECT_NEAR(s.manager->hangarEndXPosition, c.hangarEnd, kTolerance);
        // Mirror of the left edge: with an extent of 66.67 the left is -61.67 and this is 61.67.
        EXPECT_NEAR(s.manager->RightPosition(), -c.left, kTolerance);

        EXPECT_NEAR(s.headerLeft->Position().x, c.mainHL, kTolerance) << "a world x, also under a parent";
        EXPECT_NEAR(s.guiLeft->Position().x, c.left, kTolerance);
        EXPECT_NEAR(s.headerRight->Position().x, c.mainHR, kTolerance);
        EXPECT_NEAR(s.guiRight->Position().x, -c.left, kTolerance);
        EXPECT_NEAR(s.bar->LocalScale().x, c.scale, kTolerance);
        EXPECT_NEAR(s.header->LocalScale().x, c.scale, kTolerance);
        // Third entry of the same list as the bar and the header, yet its width stays as it was.
        EXPECT_EQ(s.otherShop->LocalScale().x, 1.0f);
        EXPECT_NEAR(s.strip->LocalScale().x, c.scale, kTolerance);
        // The tiling grows with the strip, one repeat per 100 units of width, so the pattern is
        // not stretched: a width of 133.33 gives 1.3333 repeats.
        EXPECT_NEAR(s.stripRenderer->textureTiling.x, c.scale / 100.0f, kTolerance);
        EXPECT_EQ(s.stripRenderer->textureTiling.y, 4.0f);
        EXPECT_NEAR(s.hangar->Position().x, c.hangar, kTolerance);
        EXPECT_EQ(s.hangar->LocalScale(), (Vec3{1.0f, 1.0f, 1.0f}));
        EXPECT_NEAR(s.hangarSub->Position().x, c.sub, kTolerance);
        // Logo and prompt go to a fixed x of 10, whatever the aspect.
        EXPECT_EQ(s.logo->Position().x, 10.0f);
        EXPECT_EQ(s.touch->Position().x, 10.0f);
        EXPECT_NEAR(s.sub->Position().x, c.sub, kTolerance);
        // The player keeps its own copies of the submarine's x, and both have to follow the move
        // or they would disagree with the object's place.
        EXPECT_NEAR(s.player->xPos, c.sub, kTolerance);
        EXPECT_NEAR(s.player->startingPos, c.sub, kTolerance);
        // Only x changes.
        for (const SceneObject* object : {s.guiLeft, s.headerRight, s.hangar, s.sub, s.logo, s.hangarSub}) {
            EXPECT_EQ(object->Position().y, 3.5f) << object->Name();
            EXPECT_EQ(object->Position().z, -2.0f) << object->Name();
        }
        EXPECT_EQ(s.bar->LocalScale().y, 1.0f);
    }
}

TEST(ResolutionManager, ScreenWithoutAreaKeepsTheLastFitting) {
    FittingScene s(1024, 768, 50.0f);
    // The height becomes 0 after the constructor has already measured 1024x768, so a usable extent
    // of 66.67 exists for the fitting to fall back on.
    s.scene.GetScreen() = Screen{1024, 0};
    s.Fit();
    EXPECT_NEAR(s.manager->cameraHorizontalExtent, 66.66667f, kTolerance);
    EXPECT_NEAR(s.guiLeft->Position().x, -61.66667f, kTolerance);
    EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, "Current Aspect: 13"));
    EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, "keeping the last screen fitting"));
}

TEST(ResolutionManager, ScreenWithoutAreaFromTheStartFitsToWidescreen) {
    // No width and height, no width alone, and a negative width: each lacks an area from the first
    // frame on, so no earlier measurement can be kept.
    for (const Screen screen : {Screen{0, 0}, Screen{0, 720}, Screen{-5, 720}}) {
        FittingScene s(screen.width, screen.height, 45.0f);
        s.Fit();
        // The fallback ratio is 16:9, so the extent is 45 * 16 / 9 = 80. The submarine then stands
        // at 10 - 80 = -70 and the hangar's end at -(120 + 175) = -295.
        EXPECT_NEAR(s.manager->cameraHorizontalExtent, 80.0f, kTolerance)
            << screen.width << "x" << screen.height;
        EXPECT_EQ(s.manager->cameraVerticalExtent, 45.0f);
        EXPECT_NEAR(s.sub->Position().x, -70.0f, kTolerance);
        EXPECT_NEAR(s.manager->hangarEndXPosition, -295.0f, kTolerance);
        EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, "Current Aspect: 17"));
        EXPECT_TRUE(s.scene.GetLog().Contains(LogLevel::Warning, "fitting to 16:9"));
    }
}

TEST(ResolutionManager, SecondManagerDoesNotReplaceTheFirst) {
    FittingScene s(1280, 720, 50.0f);
    ResolutionManager& second = s.scene.CreateObject("Resolution2").AddComponent<ResolutionManager>();
    // The second manager was added after the fixture's own step, so it needs this frame to start.
    s.runner.Step();
    EXPECT_EQ(ResolutionManager::Instance(), s.manager);
    EXPECT_NE(ResolutionManager::Instance(), &second);
    // The count includes the second manager although the instance still points to the first.
    EXPECT_EQ(ResolutionManager::Instances(), 2);
}

} // namespace
} // namespace dw
