/*
 * Checks that the scene is laid out to suit the screen's aspect, from 4:3 up to 2560x1080. Nearly
 * every expected position derives from the camera's horizontal extent, half the visible width in
 * world units, called e here. The tests build a run for a given resolution, let it settle for a
 * few frames and compare objects, labels and art edges with e. The later ones check that waiting
 * pieces stay out of view and that the background layers leave no gap.
 */
#include "content/level_layout.h"
#include "game_fixture.h"
#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"

#include <gtest/gtest.h>
#include <utility>

namespace dw {
namespace {

// The extent is 36 * width / height: 48 for 1024x768, 64 for 1280x720 and 78 for 2340x1080. The
// logged aspect is ten times the ratio with the fraction cut off, so 1.78 gives 17 and 2.17 gives
// 21.
struct FitCase {
    int width, height;
    float extent;
    const char* aspectLog;
};

TEST(ScreenFittingTest, SceneFollowsTheScreenAspect) {
    const FitCase kCases[] = {{1024, 768, 48.0f, "Current Aspect: 13"},
                              {1280, 720, 64.0f, "Current Aspect: 17"},
                              {2340, 1080, 78.0f, "Current Aspect: 21"}};
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        auto run = test::MakeRun(test::TestOptions(c.width, c.height));
        Scene& scene = run->GetScene();
        run->Step();
        const float e = c.extent;
        EXPECT_TRUE(scene.GetLog().Contains(LogLevel::Warning, c.aspectLog));
        EXPECT_FLOAT_EQ(ResolutionManager::Instance()->cameraHorizontalExtent, e);
        // For 1280x720 this is -(96 + 175) = -271.
        EXPECT_FLOAT_EQ(ResolutionManager::Instance()->hangarEndXPosition, -(1.5f * e + 175.0f));

        const PlayerManager& player = *PlayerManager::Instance();
        // The submarine sits 10 units inside the left edge, at -54 when e is 64. Its current x,
        // its cruising x and its starting x must agree, and the dock below shares the value.
        EXPECT_FLOAT_EQ(player.Object().Position().x, -(e - 10.0f));
        EXPECT_FLOAT_EQ(player.xPos, -(e - 10.0f));
        EXPECT_FLOAT_EQ(player.startingPos, -(e - 10.0f));
        EXPECT_FLOAT_EQ(scene.Find("Hangar")->Position().x, -0.5f * e);
        EXPECT_FLOAT_EQ(scene.Find("HangarDock")->Position().x, -(e - 10.0f));

        // The sea floor and the overlay span the visible width.
        for (const char* strip : {"Sand", "Overlay"}) {
            const SceneObject& object = *scene.Find(strip);
            const Renderer& renderer = *object.GetComponent<Renderer>();
            // The width on screen is the renderer's size times the world scale, so both have to be
            // taken into account. The texture repeats once per 100 units, which makes 1.28 repeats
            // for a width of 128 and keeps the pattern from stretching.
            EXPECT_FLOAT_EQ(renderer.size.x * object.WorldScale().x, 2.0f * e) << strip;
            EXPECT_FLOAT_EQ(renderer.textureTiling.x, 2.0f * e / 100.0f) << strip;
        }
        const GUIManager& gui = *GUIManager::Instance();
        // These two elements keep the same x on each screen, unlike the texts and headers after
        // them, which move with the edges.
        EXPECT_FLOAT_EQ(gui.mainMenuElements[0]->Position().x, 10.0f);
        EXPECT_FLOAT_EQ(gui.mainMenuElements[10]->Position().x, 10.0f);
        EXPECT_FLOAT_EQ(gui.guiTexts[0]->Object().Position().x, -(e - 5.0f));
        EXPECT_FLOAT_EQ(gui.guiTexts[1]->Object().Position().x, e - 5.0f);
        // With e at 64 the left header stands at -12 and the right one at 17.
        EXPECT_FLOAT_EQ(gui.headerLefts[0]->Position().x, -(0.5f * e - 20.0f));
        EXPECT_FLOAT_EQ(gui.headerRights[0]->Position().x, 0.5f * e - 15.0f);
    }
}

TEST(ScreenFittingTest, MissionListFitsEachScreenUnderTheHeaderAndLeavesItWhenClosed) {
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{2520, 1080}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        auto run = test::MakeRun(test::TestOptions(width, height));
        test::EventRecorder recorder(*run);
        recorder.Step(5);
        test::Tap(*run, recorder, "MainArrow");
        // The first tap on MainArrow opens the menu that holds Missions; the second one, at the
        // end of the test, closes it.
        test::Tap(*run, recorder, "Missions");
        const float e = ResolutionManager::Instance()->cameraHorizontalExtent;
        const GUIManager& gui = *GUIManager::Instance();
        const SceneObject& art = *gui.mainMenuElements[MainMenuIndex::kMissionList]->Child("Art");
        const Vec2 size = art.GetComponent<Renderer>()->size;
        // Size and centre are copies taken while the list is open, but art is a reference, so the
        // last check reads its position after closing.
        const Vec3 centre = art.Position();
        const TextLabel& best = *gui.bestDist;
        EXPECT_LE(centre.x + size.x / 2.0f, e);
        EXPECT_GE(centre.x - size.x / 2.0f, -e);
        EXPECT_LE(centre.y + size.y / 2.0f, best.Object().Position().y - best.fontSize / 2.0f)
            << "the best distance shows above the list";
        // Each of the three mission slots owns three consecutive labels, so 3 * slot picks the
        // first label of each: 0, 3 and 6.
        for (std::size_t slot = 0; slot < 3; ++slot) {
            EXPECT_GE(gui.missionTexts[3 * slot]->Object().Position().x, centre.x - size.x / 2.0f);
            EXPECT_LE(gui.missionStatus[3 * slot]->Object().Position().x, centre.x + size.x / 2.0f);
            const float y = gui.missionTexts[3 * slot]->Object().Position().y;
            EXPECT_LT(y, centre.y + size.y / 2.0f);
            EXPECT_GT(y, centre.y - size.y / 2.0f);
        }
        test::Tap(*run, recorder, "MainArrow");
        // The lower edge of the art has to be at or above the top of the view.
        EXPECT_GE(art.Position().y - size.y / 2.0f, LevelLayout::kCameraSize) << "closed, none of it shows";
    }
}

TEST(ScreenFittingTest, ParkedPiecesWaitOutOfSightOnTheWidestScreen) {
    // 2560x1080 is the widest common screen, wider than 21:9 phones.
    auto run = test::MakeRun(test::TestOptions(2560, 1080));
    run->Step();
    const float e = ResolutionManager::Instance()->cameraHorizontalExtent;
    // The extent here is about 85.3. The layout is built for half widths up to kMaxHalfWidth, and
    // a wider screen could see the parked pieces.
    EXPECT_LE(e, LevelLayout::kMaxHalfWidth);
    const LevelGenerator& level = *LevelGenerator::Instance();
    for (const auto* list : {&level.secondLayer, &level.thirdLayer, &level.fourthLayer}) {
        for (const SceneObject* piece : *list) {
            // The left end of the art is what counts: a piece whose centre is out of view could
            // still show its front.
            EXPECT_GT(test::ArtSpan(*piece).left, e) << piece->Name();
        }
    }
    for (const SceneObject* group : level.obstacles) {
        for (const SceneObject* element : group->Children()) {
            const Renderer* art = element->GetComponent<Renderer>();
            // Elements without a renderer have nothing to show and are skipped.
            if (art != nullptr) {
                EXPECT_GT(element->Position().x - art->size.x * 0.5f, e) << group->Name();
            }
        }
    }
    // A piece that touches the edge has left the screen; so has an object of up to 16 units.
    const SceneObject& edge = *run->GetScene().Find("LevelEdge");
    const Collider& collider = *edge.GetComponent<Collider>();
    // Takes the right side of the edge's collider and adds 16 units for the object's size; even
    // then it must lie left of the view.
    EXPECT_LT(edge.Position().x + collider.size.x * 0.5f + 16.0f, -e);
}

/// World x span of the piece's art, with its lead-in when that is shown.
test::Span ShownArt(const SceneObject& piece) {
    test::Span span = test::ArtSpan(piece);
    const SceneObject* leadIn = piece.Child("LeadIn");
    if (leadIn != nullptr && leadIn->ActiveSelf()) {
        const float half = leadIn->GetComponent<Renderer>()->size.x * 0.5f;
        EXPECT_NEAR(leadIn->Position().x + half, span.left, 1e-3f) << "the lead-in ends where the art begins";
        span.left = leadIn->Position().x - half;
    }
    return span;
}

TEST(ScreenFittingTest, FarAndMiddleLayersFillTheViewFromTheFirstFrameOnTheWidestScreen) {
    auto run = test::MakeRun(test::TestOptions(2560, 1080), "5 start\n");
    test::MakeSubmarineUntouchable(run->GetScene());
    run->Step();
    const float e = ResolutionManager::Instance()->cameraHorizontalExtent;
    LevelGenerator& level = *LevelGenerator::Instance();
    // Reads the active pieces afresh at each call. With a single piece per layer, each one has to
    // cover the view from -e to e alone.
    const auto expectFilled = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(level.activeElements.size(), 2u);
        for (const SceneObject* piece : level.activeElements) {
            const test::Span shown = ShownArt(*piece);
            EXPECT_LE(shown.left, -e) << piece->Name();
            EXPECT_GE(shown.right, e) << piece->Name();
        }
    };
    expectFilled("main menu");

    // A piece that comes after a first one enters from its park without its lead-in.
    const SceneObject* successor = nullptr;
    while (successor == nullptr && run->Frame() < 20000) {
        run->Step();
        for (const SceneObject* piece : level.activeElements) {
            // First pieces start at local x 0, so one beyond e has just come from its park on the
            // right. The frame limit ends the search if none comes.
            if (piece->Child("LeadIn") != nullptr && piece->LocalPosition().x > e) {
                successor = piece;
            }
        }
    }
    ASSERT_NE(successor, nullptr);
    EXPECT_FALSE(successor->Child("LeadIn")->ActiveSelf()) << successor->Name();

    // Checked without stepping a frame, so the restarted level must already be filled when Restart
    // returns.
    LevelManager::Instance()->Restart();
    expectFilled("restart");
}

} // namespace
} // namespace dw
