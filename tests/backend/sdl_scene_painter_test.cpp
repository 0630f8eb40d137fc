/*
 * Renders small scenes through the SDL backend and checks the result by reading pixels back from a
 * screenshot. A typical test adds objects to the fixture's scene and calls Frame(), which starts
 * the backend if needed, steps one frame and loads the saved picture for Pixel() to read. The
 * painter's counters and the scene's log show what the picture can't, such as how art was drawn or
 * whether a warning was repeated. Tests that need special options, or step the runtime themselves,
 * start the backend first. The last two tests need no window.
 */
#include "backend/sdl/font_locator.h"
#include "backend/sdl/stand_in_art.h"
#include "backend/sdl/stats_overlay.h"
#include "backend/sdl/view_transform.h"
#include "sdl_test_window.h"

#include <gtest/gtest.h>
#include <set>

namespace dw {
namespace {

// World (x, y) is pixel (160 + 18x, 90 - 18y) in the 320x180 test window.
constexpr std::uint32_t kBlack = 0x000000;
// Pixel() returns 0xRRGGBB without alpha. Outside the picture, or without one, it returns
// 0xFFFFFFFF, which equals none of these colours, so a failed read can't pass as a match.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr Color kRedColor{1, 0, 0, 1};
constexpr Color kGreenColor{0, 1, 0, 1};

// White multiplied by a tint gives the tint itself, so probes can compare with the plain colour
// constants.
const char* const kWhiteSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#fff"/></svg>)";
// Left half blue, right half yellow: shows where each repeat of a tiled texture starts.
const char* const kHalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">)"
    R"(<rect width="50" height="50" fill="#00f"/><rect x="50" width="50" height="50" fill="#ff0"/></svg>)";

using SdlScenePainterTest = SdlTestWindow;

TEST_F(SdlScenePainterTest, FlatQuadCoversItsPixelsInTheCameraView) {
    // The centre lands on pixel (160 + 54, 90 - 18) = (214, 72). Two units are 36 pixels, so the
    // quad spans 196..232 across and 54..90 down.
    Quad("Red", {3.0f, 1.0f, 0.0f}, {2.0f, 2.0f}, kRedColor);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(214, 72), kRed);   // centre
    EXPECT_EQ(Pixel(198, 56), kRed);   // just inside the top-left corner
    EXPECT_EQ(Pixel(240, 72), kBlack); // right of it
    EXPECT_EQ(Pixel(214, 95), kBlack); // below it (world y grows upwards)
    EXPECT_EQ(Pixel(5, 5), kBlack);
}

TEST_F(SdlScenePainterTest, CameraPositionAndBackgroundAreHonoured) {
    // With the camera on the quad's own x and y, the quad moves from (214, 72) to the middle of
    // the window, (160, 90).
    scene->GetCamera().position = {3.0f, 1.0f, -10.0f};
    scene->GetCamera().background = {0.0f, 0.0f, 1.0f, 1.0f};
    Quad("Red", {3.0f, 1.0f, 0.0f}, {2.0f, 2.0f}, kRedColor);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(160, 90), kRed);
    EXPECT_EQ(Pixel(20, 20), kBlue);
}

TEST_F(SdlScenePainterTest, OverlapIsDecidedBySortingOrderThenDepthThenCreation) {
    struct SortCase {
        const char* what;
        int orderA;
        float zA;
        int orderB;
        float zB;
        std::uint32_t top; // A is red and created first, B is green
    };
    // Rows two to four set a stronger key against weaker ones. In the fourth, B is nearer and
    // created later, yet A wins by its sorting order alone.
    const SortCase kCases[] = {
        {"higher sorting order on top", 0, 0.0f, 1, 0.0f, kGreen},
        {"sorting order beats creation", 1, 0.0f, 0, 0.0f, kRed},
        {"larger z is further back", 0, 1.0f, 0, 5.0f, kRed},
        {"sorting order beats depth", 1, 9.0f, 0, 0.0f, kRed},
        {"same order and depth: later on top", 0, 0.0f, 0, 0.0f, kGreen},
    };
    // The pairs share one frame. They are 1 unit wide and 3 units apart, so they can't touch;
    // their centres are at pixels 34, 88, 142, 196 and 250.
    float x = -7.0f;
    std::vector<std::pair<const SortCase*, int>> probes;
    for (const SortCase& c : kCases) {
        // A has to be created before B, because the last row is decided by creation order alone.
        Quad("A", {x, 0.0f, c.zA}, {1.0f, 1.0f}, kRedColor).sortingOrder = c.orderA;
        Quad("B", {x, 0.0f, c.zB}, {1.0f, 1.0f}, kGreenColor).sortingOrder = c.orderB;
        probes.emplace_back(&c, static_cast<int>(160 + 18 * x));
        x += 3.0f;
    }
    ASSERT_NE(Frame(), nullptr);
    for (const auto& [c, px] : probes) {
        SCOPED_TRACE(c->what);
        EXPECT_EQ(Pixel(px, 90), c->top);
    }
}

TEST_F(SdlScenePainterTest, HiddenInactiveAndDisabledRenderersAreNotDrawn) {
    // Drawing is switched off in three separate places: the renderer's flag, the object and the
    // component. The outer quads are 72 pixels from the middle, at 88 and 232.
    Quad("Hidden", {-4.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kRedColor).visible = false;
    Quad("Inactive", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kRedColor).Object().SetActive(false);
    Quad("Disabled", {4.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kRedColor).SetEnabled(false);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(88, 90), kBlack);
    EXPECT_EQ(Pixel(160, 90), kBlack);
    EXPECT_EQ(Pixel(232, 90), kBlack);
    EXPECT_EQ(backend->Painter().PaintedCount(), 0u);
}

TEST_F(SdlScenePainterTest, RotationAndWorldScaleShapeTheQuad) {
    // A bar 4 wide and 0.5 high, turned a quarter turn, stands upright.
    Renderer& bar = Quad("Bar", {0.0f, 0.0f, 0.0f}, {4.0f, 0.5f}, kRedColor);
    // Upright, the bar covers 54..126 down and about 9 pixels across. Without the turn it would
    // cover 124..196 across, so (185, 90) would be red and (160, 60) black.
    bar.Object().SetLocalRotation(90.0f);
    // A unit quad under a parent scaled 3x.
    SceneObject& parent = scene->CreateObject("Parent");
    parent.SetLocalScale({3.0f, 3.0f, 1.0f});
    parent.SetPosition({6.0f, 0.0f, 0.0f}, Motion::Teleport);
    // The child sets no size or position, so its 54-pixel extent, 241..295 across, comes from the
    // parent's scale and position.
    auto& child = scene->CreateObject("Child", "Untagged", &parent).AddComponent<Renderer>();
    child.color = kGreenColor;
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(160, 60), kRed);
    EXPECT_EQ(Pixel(185, 90), kBlack);
    EXPECT_EQ(Pixel(268 - 24, 90), kGreen); // 1.5 units left of the parent's centre at x = 6
    EXPECT_EQ(Pixel(268 + 24, 90 - 24), kGreen);
    EXPECT_EQ(Pixel(268 + 30, 90), kBlack);
}

TEST_F(SdlScenePainterTest, EllipseFillsItsOvalOnly) {
    // The radius is 2 units, 36 pixels. A point 32 right and 32 up is about 45 pixels from the
    // centre, so it is outside the circle although neither axis exceeds 36.
    Quad("Ball", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f}, kRedColor).shape = Shape::Ellipse;
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(160, 90), kRed);
    EXPECT_EQ(Pixel(160 + 30, 90), kRed);
    EXPECT_EQ(Pixel(160 + 32, 90 - 32), kBlack); // inside the bounding square, outside the circle
}

TEST_F(SdlScenePainterTest, TextureIsTintedByTheColour) {
    WriteArt("block", kWhiteSquareSvg);
    Renderer& plain = Quad("Plain", {-3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, Color{});
    plain.texture = "block";
    Renderer& tinted = Quad("Tinted", {3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, Color{0, 0, 1, 1});
    tinted.texture = "block";
    // SpriteRenderer names its art in a different field from Renderer, but has to tint it in the
    // same way.
    auto& sprite = scene->CreateObject("Sprite").AddComponent<SpriteRenderer>();
    sprite.sprite = "block";
    sprite.color = kGreenColor;
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(106, 90), 0xFFFFFF);
    EXPECT_EQ(Pixel(214, 90), kBlue);
    EXPECT_EQ(Pixel(160, 90), kGreen);
}

TEST_F(SdlScenePainterTest, MissingArtWarnsOnceAndDrawsAStandInNotABlankBox) {
    WriteArt("broken", "this is not an svg");
    // Most sprites are tinted white: a flat shape of their colour would be a blank white box.
    constexpr Color kWhiteColor{1, 1, 1, 1};
    Renderer& missing = Quad("Missing", {-3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kWhiteColor);
    missing.texture = "nothere";
    Renderer& broken = Quad("Broken", {3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kWhiteColor);
    broken.texture = "broken";
    ASSERT_NE(Frame(), nullptr);
    // The second frame gives a repeated warning the chance to appear; the counts below must still
    // be 1.
    ASSERT_NE(Frame(), nullptr);
    // Each 36-pixel quad shows a checkerboard of its own colour.
    const auto coloursAround = [this](int centreX) {
        std::set<std::uint32_t> colours;
        // Offsets up to 13 stay inside the quad's half width of 18, and mixing 4 with 13 reaches
        // squares of both colours.
        for (const int dx : {-13, -4, 4, 13}) {
            for (const int dy : {-13, -4, 4, 13}) {
                colours.insert(Pixel(centreX + dx, 90 + dy));
            }
        }
        return colours;
    };
    const std::set<std::uint32_t> left = coloursAround(106);
    const std::set<std::uint32_t> right = coloursAround(214);
    // Two colours prove a pattern, since a flat box would give one.
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(right.size(), 2u);
    EXPECT_EQ(left.count(0xFFFFFF) + right.count(0xFFFFFF), 0u) << "a blank white box";
    EXPECT_NE(left, right) << "two missing pictures look alike";
    EXPECT_EQ(left.count(StandInArt::ColourOf("nothere")), 1u);
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Warning, "nothere.svg"), 1u);
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Warning,
                                      "broken.svg': it is not a drawable SVG image; drawing a "
                                      "stand-in instead."),
              1u);
}

TEST_F(SdlScenePainterTest, TilingAndOffsetRepeatTheTextureAcrossTheQuad) {
    WriteArt("halves", kHalvesSvg);
    // 8 x 2 units: pixels 88..232 across, each of the 2 repeats 72 pixels wide,
    // shifted left by a quarter repeat (18 pixels) by every one of these offsets.
    Renderer& strip = Quad("Strip", {0.0f, 0.0f, 0.0f}, {8.0f, 2.0f}, Color{});
    strip.texture = "halves";
    strip.textureTiling = {2.0f, 1.0f};
    // A repeat is 36 pixels of blue, then 36 of yellow. Starting a quarter in, the strip is blue
    // over 0..18, yellow to 54, blue to 90, yellow to 126 and blue to 144; the probes fall one in
    // each band.
    const struct {
        int dx;
        std::uint32_t colour;
    } kProbes[] = {{9, kBlue}, {27, kYellow}, {63, kBlue}, {99, kYellow}, {135, kBlue}};
    // Without their whole repeats these offsets are all 0.25: -0.75 + 1 and 1000.25 - 1000.
    // Dropping the fraction toward zero instead of downwards would leave -0.75 as it is.
    for (const float offset : {0.25f, -0.75f, 1000.25f}) {
        SCOPED_TRACE(offset);
        strip.textureOffset = {offset, 0.0f};
        ASSERT_NE(Frame(), nullptr);
        for (const auto& probe : kProbes) {
            SCOPED_TRACE(probe.dx);
            EXPECT_EQ(Pixel(88 + probe.dx, 90), probe.colour);
        }
        // The strip starts at 88, so this checks that repeats don't spill past the quad's edge.
        EXPECT_EQ(Pixel(84, 90), kBlack);
    }
}

TEST_F(SdlScenePainterTest, UprightArtIsCopiedUnscaledFromItsSecondFrameWithTheSamePicture) {
    // Under the software renderer (as in these tests) art whose size held for two frames is copied
    // from a raster of exactly its size, its tint baked in; the first frame draws it scaled.
    WriteArt("block", kWhiteSquareSvg);
    WriteArt("halves", kHalvesSvg);
    Renderer& tinted = Quad("Tinted", {-5.0f, 2.5f, 0.0f}, {2.0f, 2.0f}, Color{0, 0, 1, 1}); // 52..88 across
    tinted.texture = "block";
    // 7.5 x 2 units, pixels 97..232 across and 108..144 down: two repeats of 67.5 pixels, shifted left
    // by a quarter repeat, so a part repeat, a whole one and a part one.
    Renderer& strip = Quad("Strip", {0.25f, -2.0f, 0.0f}, {7.5f, 2.0f}, Color{});
    strip.texture = "halves";
    strip.textureTiling = {2.0f, 1.0f};
    strip.textureOffset = {0.25f, 0.0f};
    // The strip changes colour at about 114, 148, 181 and 215, which puts one coloured probe in
    // each of its five bands. The black probes lie a few pixels outside the quads.
    const struct {
        int x;
        int y;
        std::uint32_t colour;
    } kProbes[] = {{70, 45, kBlue},    {48, 45, kBlack},    {105, 126, kBlue}, {130, 126, kYellow},
                   {164, 126, kBlue},  {198, 126, kYellow}, {224, 126, kBlue}, {94, 126, kBlack},
                   {236, 126, kBlack}, {164, 104, kBlack},  {164, 148, kBlack}};
    double firstPixels = 0.0;
    // The pass with 0 copies is the first frame and the one with 4 is the second: one copy for the
    // tinted quad and three for the strip's repeats. The same probes run in both, so the change of
    // path must not show at these points.
    for (const std::size_t copies : {0u, 4u}) {
        SCOPED_TRACE(copies);
        ASSERT_NE(Frame(), nullptr);
        EXPECT_EQ(backend->Painter().Blits(), copies);
        for (const auto& probe : kProbes) {
            SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y);
            EXPECT_EQ(Pixel(probe.x, probe.y), probe.colour);
        }
        // Copied repeats meet exactly. (SDL's own software path truncates each part's edges, and can
        // leave a column open between repeats in the first frame.)
        for (int x = 99; copies > 0 && x <= 229; ++x) {
            ASSERT_NE(Pixel(x, 126), kBlack) << "a gap between repeats at x " << x;
        }
        if (copies == 0) {
            firstPixels = backend->Painter().PaintedPixels();
        }
    }
    // Both paths have to report nearly the same area; the 2 % leaves room for rounding repeats of
    // 67.5 pixels.
    EXPECT_NEAR(backend->Painter().PaintedPixels(), firstPixels, 0.02 * firstPixels);
}

TEST_F(SdlScenePainterTest, ArtWhoseSizeChangesEveryFrameStaysScaledAndIsNotRasterisedEachFrame) {
    WriteArt("block", kWhiteSquareSvg);
    Renderer& growing = Quad("Growing", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, Color{0, 0, 1, 1});
    growing.texture = "block";
    for (int frame = 0; frame < 4; ++frame) {
        // The widths are 2, 2.25, 2.5 and 2.75 units, so no size holds for two frames and no copy
        // may be made.
        growing.size = {2.0f + 0.25f * static_cast<float>(frame), 2.0f};
        ASSERT_NE(Frame(), nullptr);
        EXPECT_EQ(backend->Painter().Blits(), 0u);
        EXPECT_EQ(Pixel(160, 90), kBlue);
    }
    // 3 units differ from the last 2.75, so the first frame below still scales and the second
    // copies. The quad is then 54 pixels wide, 27 to each side: 25 is inside and 29 outside.
    growing.size = {3.0f, 2.0f};
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(backend->Painter().Blits(), 1u) << "a size that holds is copied from its second frame";
    EXPECT_EQ(Pixel(160 + 25, 90), kBlue);
    EXPECT_EQ(Pixel(160 + 29, 90), kBlack);
}

TEST_F(SdlScenePainterTest, ExactRastersKeptOnDiskAreCopiedFromTheFirstFrameOfTheNextStart) {
    WriteArt("block", kWhiteSquareSvg);
    Quad("Tinted", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, Color{0, 0, 1, 1}).texture = "block";
    SdlBackendOptions options;
    // Both starts use this folder: the first finds no kept raster, and the second finds the one
    // the first left behind.
    options.artCacheFolder = (folder / "cache").string();
    for (const std::size_t firstFrameCopies : {0u, 1u}) {
        SCOPED_TRACE(firstFrameCopies);
        // The runtime is built over the backend, so it has to go first. StartBackend() replaces
        // the backend before the runtime; without these resets the old runtime would briefly refer
        // to a destroyed backend, and two backends would share the window.
        runtime.reset();
        backend.reset();
        StartBackend(options);
        ASSERT_NE(Frame(), nullptr);
        EXPECT_EQ(backend->Painter().Blits(), firstFrameCopies);
        EXPECT_EQ(Pixel(160, 90), kBlue);
        ASSERT_NE(Frame(), nullptr);
        // Still 1 after a first frame that already copied once: Blits() counts one frame, not a
        // running total.
        EXPECT_EQ(backend->Painter().Blits(), 1u);
        EXPECT_EQ(Pixel(160, 90), kBlue);
    }
}

TEST_F(SdlScenePainterTest, ParticlesShowWhilePlayingAndVanishWhenStopped) {
    SceneObject& object = scene->CreateObject("Burst");
    auto& emitter = object.AddComponent<ParticleEmitter>();
    emitter.color = {1.0f, 0.0f, 1.0f, 1.0f};
    emitter.radius = 3.0f;
    const auto magentaPixels = [this] {
        int count = 0;
        for (int y = 30; y < 150; ++y) {
            for (int x = 100; x < 220; ++x) {
                const std::uint32_t p = Pixel(x, y);
                // The match is loose, with red and blue above 128 and green below 64, so partly
                // blended particles still count.
                count += ((p >> 16) & 0xFF) > 128 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) > 128 ? 1 : 0;
            }
        }
        return count;
    };
    // StepFrame() is called before the first Frame() here, so the runtime has to be created by
    // hand.
    StartBackend();
    emitter.Play();
    for (int i = 0; i < 10; ++i) {
        runtime->StepFrame(1.0f / 60.0f);
    }
    ASSERT_NE(Frame(), nullptr);
    EXPECT_GT(magentaPixels(), 20);
    // Particles already in flight have to be gone in the very next frame; it isn't enough that no
    // new ones appear.
    emitter.Stop();
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(magentaPixels(), 0);
}

TEST_F(SdlScenePainterTest, TextWithoutAFontWarnsOnceAndDrawsNothing) {
    // The log is searched for part of a message, so the first case can leave out the font's path,
    // which depends on the temporary folder.
    const struct {
        const char* name;
        std::vector<std::string> fonts;
        std::vector<const char*> said;
    } cases[] = {
        {"a font that cannot be opened",
         {(folder / "no-such-font.ttf").string()},
         {"Text: cannot open the font '", "Text: no font could be opened; text is not drawn."}},
        {"no font on the machine",
         {},
         {"Text: no font found (fontconfig matched none, and DejaVu Sans is missing; install "
          "fonts-dejavu-core); text is not drawn."}},
    };
    auto& label = scene->CreateObject("Label").AddComponent<TextLabel>();
    label.text = "SCORE 12";
    label.fontSize = 2.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        backend.reset();
        const Log& log = scene->GetLog();
        // The scene and its log outlive the backend, so warnings add up over the cases. Without
        // this starting count the second case would see 3 instead of 1.
        const std::size_t before = log.CountOf(LogLevel::Warning, "Text: ");
        SdlBackendOptions options;
        options.fontFiles = c.fonts;
        StartBackend(options);
        ASSERT_NE(Frame(), nullptr);
        ASSERT_NE(Frame(), nullptr);
        EXPECT_EQ(Pixel(160, 90), kBlack);
        for (const char* said : c.said) {
            EXPECT_EQ(log.CountOf(LogLevel::Warning, said), 1u) << said;
        }
        EXPECT_EQ(log.CountOf(LogLevel::Warning, "Text: ") - before, c.said.size()) << "said once";
    }
}

TEST_F(SdlScenePainterTest, TextIsDrawnAlignedAtItsPosition) {
    // The picture depends on an installed font, so a machine without one skips the test instead of
    // failing it.
    if (FontLocator::Candidates().empty()) {
        GTEST_SKIP() << "no font installed";
    }
    const auto whiteColumns = [this](int fromX, int toX) {
        int count = 0;
        for (int x = fromX; x < toX; ++x) {
            for (int y = 70; y < 110; ++y) {
                // Only pure white counts, which leaves out the blended edges of glyphs. The break
                // counts a column once, however many of its pixels match.
                if (Pixel(x, y) == 0xFFFFFF) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    };
    auto& label = scene->CreateObject("Label").AddComponent<TextLabel>();
    label.text = "WWWW";
    label.fontSize = 2.0f;
    // The label sits at column 160: left-aligned text starts there and right-aligned text ends
    // there. The ranges that must be empty stop 2 pixels short of it, as a small tolerance.
    label.align = TextAlign::Left;
    ASSERT_NE(Frame(), nullptr);
    EXPECT_GT(whiteColumns(160, 320), 20);
    EXPECT_EQ(whiteColumns(0, 158), 0);
    label.align = TextAlign::Right;
    ASSERT_NE(Frame(), nullptr);
    EXPECT_GT(whiteColumns(0, 160), 20);
    EXPECT_EQ(whiteColumns(162, 320), 0);
}

TEST_F(SdlScenePainterTest, ScreenFollowsTheWindowFromTheStart) {
    // No frame is stepped, so the size has to be right as soon as the backend and runtime exist.
    StartBackend();
    EXPECT_EQ(scene->GetScreen().width, kWidth);
    EXPECT_EQ(scene->GetScreen().height, kHeight);
}

TEST_F(SdlScenePainterTest, ScreenshotThatCannotBeWrittenIsReported) {
    StartBackend();
    // Nothing creates missing-dir, so the write has to fail.
    scene->GetApp().screenshotPaths.push_back((folder / "missing-dir" / "shot.png").string());
    runtime->StepFrame(1.0f / 60.0f);
    // The request leaves the queue although it fails, so later frames don't try it again.
    EXPECT_TRUE(scene->GetApp().screenshotPaths.empty());
    // Failures are read after this call, just as Frame() makes it before loading its own file.
    backend->FinishScreenshots();
    EXPECT_EQ(backend->ScreenshotFailures(), 1u);
    EXPECT_TRUE(scene->GetLog().Contains(LogLevel::Error, "Screenshot: cannot write"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-dir"))
        << "a path is written where it says, or not at all";
}

TEST_F(SdlScenePainterTest, CursorFollowsTheAppAndMissingCursorArtWarnsOnce) {
    WriteArt("pointer", kWhiteSquareSvg);
    StartBackend();
    // The missing name comes twice in a row to show that the second request stays silent, and the
    // good one returns last to show that it still loads without a warning.
    for (const char* art : {"pointer", "no-cursor", "no-cursor", "", "pointer"}) {
        scene->GetApp().cursor = art;
        runtime->StepFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Warning, "no-cursor.svg"), 1u);
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Warning, "pointer.svg"), 0u);
}

TEST_F(SdlScenePainterTest, ASoftwareCursorIsDrawnWithItsHotSpotAtTheMouse) {
    WriteArt("pointer", kWhiteSquareSvg);
    StartBackend();
    scene->GetApp().cursor = "pointer";
    scene->GetApp().cursorHotSpot = {8.0f, 4.0f};
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    // The event only waits in SDL's queue here; the next Frame() handles it.
    SDL_PushEvent(&move);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(110, 60), 0x000000u) << "the system draws an automatic cursor, not the frame";

    scene->GetApp().cursorMode = CursorMode::ForceSoftware;
    ASSERT_NE(Frame(), nullptr);
    // The 32-pixel picture's top-left corner sits 8 left of and 4 above the mouse.
    EXPECT_EQ(Pixel(93, 47), 0xFFFFFFu);
    // The corner is at (100 - 8, 50 - 4) = (92, 46), so the picture spans 92..124 across and
    // 46..78 down. The probes lie within 2 pixels of two opposite corners, inside and outside.
    EXPECT_EQ(Pixel(122, 76), 0xFFFFFFu);
    EXPECT_EQ(Pixel(90, 44), 0x000000u);
    EXPECT_EQ(Pixel(126, 80), 0x000000u);
}

TEST_F(SdlScenePainterTest, PaintedPixelsCountWhatTheGeometryCoversOnTheScreen) {
    Quad("Inside", {-4.0f, 0.0f, 0.0f}, {2.0f, 1.0f}, kRedColor);            // 36x18 pixels
    Quad("HalfOut", {-160.0f / 18.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, kRedColor); // 36x36, half off the left
    ASSERT_NE(Frame(), nullptr);
    // The second quad is centred on column 0, so 18 of its 36 columns are on the screen. Each quad
    // adds 648 pixels, 1296 together.
    EXPECT_NEAR(backend->Painter().PaintedPixels(), 36.0 * 18.0 + 18.0 * 36.0, 1.0);
    EXPECT_EQ(backend->Painter().PaintedCount(), 2u);
    EXPECT_EQ(backend->Painter().GeometryCalls(), 1u) << "untextured quads go in one call";
}

TEST_F(SdlScenePainterTest, AFadedOutRendererCostsNoPixelsAndChangesNone) {
    // This quad is 720x360 pixels, larger than the window, so painting it despite its alpha of 0
    // would show clearly in the pixel count.
    Quad("FadedOut", {0.0f, 0.0f, 0.0f}, {40.0f, 20.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    Quad("Faint", {3.0f, 1.0f, 0.0f}, {2.0f, 2.0f}, {1.0f, 0.0f, 0.0f, 0.01f});
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(20, 20), kBlack);
    EXPECT_EQ(backend->Painter().PaintedCount(), 1u) << "only the faint one, whose alpha is not 0";
    EXPECT_NEAR(backend->Painter().PaintedPixels(), 36.0 * 36.0, 1.0);
}

TEST_F(SdlScenePainterTest, StatsOverlayShowsItsFiguresOverTheTopLeftCorner) {
    if (FontLocator::Candidates().empty()) {
        GTEST_SKIP() << "no font on this system";
    }
    // A white background makes the dark box stand out, and the picture taken before the key press
    // proves that the corner started white.
    scene->GetCamera().background = {1.0f, 1.0f, 1.0f, 1.0f};
    StartBackend();
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Pixel(3, 3), 0xFFFFFFu);
    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.sym = SDLK_F3;
    SDL_PushEvent(&f3);
    ASSERT_NE(Frame(), nullptr);
    // The mask keeps only the blue channel. Comparing it with half brightness, not with an exact
    // colour, allows for a box that lets some white through.
    EXPECT_LT(Pixel(3, 3) & 0xFF, 0x80u) << "the overlay's dark box";
    EXPECT_EQ(Pixel(kWidth - 3, kHeight - 3), 0xFFFFFFu) << "the rest of the frame is left alone";
}

TEST(StatsOverlayTest, FormatsFramesPerSecondFrameTimesAndPaintedPixels) {
    FrameSummary figures;
    // The values exercise the rounding: 59.6 becomes 60, 3.614 becomes 3.61, 11 gains two decimals
    // and 2.25e6 pixels become 2.25 million.
    figures.framesPerSec = 59.6;
    figures.medianMs = 3.614;
    figures.worstMs = 11.0;
    figures.paintedPixels = 2.25e6;
    std::array<char, 192> text{};
    StatsOverlay::Format(figures, text);
    EXPECT_STREQ(text.data(), "60 fps\nframe 3.61 ms median, 11.00 ms worst\n2.25 Mpx painted");
}

TEST(ViewTransformTest, NothingIsVisibleWithoutHeight) {
    struct ViewCase {
        int width, height;
        float orthographicSize;
        bool visible;
    };
    // A zero width, a zero height, or an orthographic size of zero or less must count as not
    // visible; the first row is the ordinary case.
    const ViewCase kCases[] = {{1280, 720, 5.0f, true},
                               {1280, 0, 5.0f, false},
                               {0, 720, 5.0f, false},
                               {1280, 720, 0.0f, false},
                               {1280, 720, -1.0f, false}};
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.orthographicSize);
        Camera camera;
        camera.orthographicSize = c.orthographicSize;
        EXPECT_EQ(ViewTransform::From(camera, Screen{c.width, c.height}).IsVisible(), c.visible);
    }
    Camera camera;
    camera.position = {10.0f, 5.0f, -10.0f};
    camera.orthographicSize = 36.0f;
    const ViewTransform view = ViewTransform::From(camera, Screen{1280, 720});
    // The orthographic size is half the visible height, so the scale is 720 / 72 = 10 pixels per
    // unit, and the camera's position maps to the middle. (20, 41) is 10 units right and 36 up:
    // 640 + 100 = 740 and 360 - 360 = 0, the top edge.
    EXPECT_EQ(view.ToPixel({10.0f, 5.0f}), (Vec2{640.0f, 360.0f}));
    EXPECT_EQ(view.ToPixel({20.0f, 41.0f}), (Vec2{740.0f, 0.0f}));
}

} // namespace
} // namespace dw
