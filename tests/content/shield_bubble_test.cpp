// The submarine's shield as the player sees it, in the real game scene.
#include "game_fixture.h"
#include "platform/render.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// The recorder is built from *run, so run has to stay declared before it. The raw pointers refer
// to objects in that run's scene and are valid only as long as it lives.
struct ShieldScene {
    std::unique_ptr<SimRun> run = test::MakeRun();
    test::EventRecorder recorder{*run};
    PlayerManager* player = nullptr;
    SceneObject* shield = nullptr;
    const SpriteRenderer* badge = nullptr;

    ShieldScene() {
        test::StartRunning(*run, true);
        player = PlayerManager::Instance();
        shield = player->shield;
        badge = run->GetScene().Find("TavrinelNormal")->GetComponent<SpriteRenderer>();
    }
    // The x scale stands for the shield's size: 1 is fully grown.
    float Width() const { return shield->LocalScale().x; }
};

TEST(ShieldBubbleTest, RaisedShieldGrowsToFullSizeInUnpausedTimeWithItsColliderOn) {
    ShieldScene s;
    EXPECT_FALSE(s.shield->ActiveSelf());
    EXPECT_LT(s.badge->color.a, 0.5f);
    s.run->CollectPickup("Shield");
    s.recorder.Step();
    ASSERT_TRUE(s.shield->ActiveSelf());
    EXPECT_TRUE(s.player->shieldCollider->IsEnabled());
    EXPECT_GT(s.Width(), PlayerManager::kShieldCollapsed.x);
    // One frame of a growth that takes 21, so the shield is barely larger than collapsed.
    EXPECT_LT(s.Width(), 0.1f);
    EXPECT_EQ(s.badge->color.a, 1.0f) << "the HUD badge lights up";

    // Paused after 6 frames of growth: the shield stays as it is.
    s.recorder.Step(5);
    s.player->Pause();
    LevelManager::Instance()->PauseGame();
    const float paused = s.Width();
    // Thirty frames outlast the whole growth; if it ran on during the pause, the shield would
    // reach full size here.
    s.recorder.Step(30);
    EXPECT_EQ(s.Width(), paused);
    s.player->Resume();
    LevelManager::Instance()->ResumeGame();

    // 0.35 s of growth in all: 21 frames, 6 of them before the pause.
    s.recorder.Step(14);
    EXPECT_LT(s.Width(), 1.0f);
    s.recorder.Step(1);
    EXPECT_FLOAT_EQ(s.Width(), 1.0f);
    EXPECT_FLOAT_EQ(s.shield->LocalScale().z, 1.0f);
}

TEST(ShieldBubbleTest, HazardBreaksTheShieldWhichCollapsesAndCanBeRaisedAgain) {
    ShieldScene s;
    s.run->CollectPickup("Shield");
    // More than the 21 frames of growth, so the mine meets a fully grown shield.
    s.recorder.Step(30);
    SceneObject* mine = test::IdleElement("Mine");
    mine->SetPosition(s.player->Object().Position(), Motion::Teleport);
    s.recorder.Step();
    EXPECT_EQ(s.recorder.Count("shieldHit"), 1u);
    // The collider goes off at the hit itself, while shieldActive stays on for the 0.4 s of
    // protection.
    EXPECT_FALSE(s.player->shieldCollider->IsEnabled());

    // The break shrinks the shield in 0.35 s; the submarine stays protected until 0.4 s.
    s.recorder.Step(21);
    EXPECT_FALSE(s.shield->ActiveSelf());
    EXPECT_NEAR(s.Width(), PlayerManager::kShieldCollapsed.x, 1e-6f);
    EXPECT_TRUE(s.player->shieldActive);
    // That makes 25 frames since the hit, just past the 24 of the protection. The shield object
    // was already hidden after 21.
    s.recorder.Step(4);
    EXPECT_FALSE(s.player->shieldActive);
    EXPECT_FALSE(s.player->crashed);
    EXPECT_LT(s.badge->color.a, 0.5f);

    s.run->CollectPickup("Shield");
    s.recorder.Step(21);
    EXPECT_TRUE(s.shield->ActiveSelf());
    EXPECT_FLOAT_EQ(s.Width(), 1.0f);
}

TEST(ShieldBubbleTest, NewRunHidesAShieldThatWasUp) {
    ShieldScene s;
    s.run->CollectPickup("Shield");
    // Ten frames leave the shield half grown, so the restart interrupts a running animation.
    s.recorder.Step(10);
    ASSERT_TRUE(s.shield->ActiveSelf());
    LevelManager::Instance()->Restart();
    s.recorder.Step();
    EXPECT_FALSE(s.player->shieldActive);
    EXPECT_FALSE(s.shield->ActiveSelf());
    // The size must be reset as well as hidden, or the next shield would start its growth from a
    // leftover scale.
    EXPECT_FLOAT_EQ(s.Width(), PlayerManager::kShieldCollapsed.x);
    EXPECT_FALSE(s.player->shieldCollider->IsEnabled());

    // The pickup waits until the submarine is enabled in the new run; the frame limit keeps the
    // loop finite.
    while (!s.player->subEnabled && s.run->Frame() < 400) {
        s.recorder.Step();
    }
    s.run->CollectPickup("Shield");
    s.recorder.Step(21);
    EXPECT_FLOAT_EQ(s.Width(), 1.0f);
}

} // namespace
} // namespace dw
