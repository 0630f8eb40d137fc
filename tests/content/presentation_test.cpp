/*
 * Steps the real game scene once, then walks its component list to check what it shows and plays.
 * One test requires an SVG in the source tree for the cursor and for both frames of each
 * SpriteAnim; the other requires each SoundSource to name a clip the scene holds. Components are
 * found by dynamic_cast, so objects added to the scene are covered without a change here.
 */
#include "content/game_fixture.h"
#include "interface/sprite_anim.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace dw {
namespace {

bool HasArt(const std::string& name) {
    return std::filesystem::exists(std::filesystem::path(DW_SOURCE_DIR) / "assets" / "art" / (name + ".svg"));
}

TEST(PresentationTest, TheSceneSetsItsFrameRateAndCursorAndEveryFlipbookHasItsArt) {
    auto run = test::MakeRun();
    run->Step();
    Scene& scene = run->GetScene();
    EXPECT_EQ(scene.GetApp().targetFrameRate, 60);
    EXPECT_EQ(scene.GetApp().cursor, "cursor");
    EXPECT_TRUE(HasArt(scene.GetApp().cursor));

    int indicators = 0;
    int coins = 0;
    int prompts = 0;
    for (Component* component : scene.Components()) {
        auto* anim = dynamic_cast<SpriteAnim*>(component);
        if (anim == nullptr) {
            continue;
        }
        const std::string& name = anim->Object().Name();
        SCOPED_TRACE(name);
        // A comparison adds 0 or 1. The counts prove that the loop met these objects, since with
        // no flipbooks at all its checks would pass unseen.
        indicators += name == "TorpedoIndicator";
        coins += name == "Coin";
        prompts += name == "PlayTriggerer";
        EXPECT_TRUE(HasArt(anim->frameA)) << anim->frameA;
        EXPECT_TRUE(HasArt(anim->frameB)) << anim->frameB;
        EXPECT_NE(anim->frameA, anim->frameB);
    }
    EXPECT_GT(indicators, 0);
    EXPECT_GT(coins, 0);
    EXPECT_EQ(prompts, 1);
}

TEST(PresentationTest, EverySoundSourceOfTheScenePlaysAClipTheSceneHolds) {
    auto run = test::MakeRun();
    run->Step();
    Scene& scene = run->GetScene();
    int sources = 0;
    for (Component* component : scene.Components()) {
        if (auto* source = dynamic_cast<SoundSource*>(component)) {
            ++sources;
            EXPECT_TRUE(scene.Clips().Has(source->clip)) << source->Object().Name() << ": " << source->clip;
            // Sources under other tags are held to the clip check alone.
            if (source->Object().Tag() == "Sound") {
                EXPECT_GT(source->volume, 0.0f);
                EXPECT_LE(source->volume, 0.6f) << "effects stay modest";
            }
        }
    }
    EXPECT_GE(sources, 13);
}

} // namespace
} // namespace dw
