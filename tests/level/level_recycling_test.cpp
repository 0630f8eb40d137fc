/*
 * Drives the level generator and the left edge through a small headless scene and checks how
 * pieces pass between the idle lists and the active list. Each test steps one frame first, then
 * either calls the generator directly between frames or starts a run that scrolls pieces to the
 * edge, where a contact sends them back. Results are read from the generator's own lists, from the
 * piece objects and from the recorded events. The early tests isolate one transition each, while
 * the last runs a simulated minute and checks list membership after every frame.
 */
#include "level/level_scene.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// A power of two is exact in binary, so 64 steps add up to one second without rounding.
constexpr float kDt = 1.0f / 64.0f;

// The arguments set only the four piece counts and the time step; pickups, torpedoes and seed keep
// the defaults of LevelSceneConfig.
LevelSceneConfig Config(int far, int middle, int near, int groups) {
    LevelSceneConfig config;
    config.farPieces = far;
    config.middlePieces = middle;
    config.nearPieces = near;
    config.groups = groups;
    config.dtSec = kDt;
    return config;
}

TEST(LevelRecyclingTest, GeneratedPieceEntersAtParkUnlessPlacedAtZero) {
    struct PlaceCase {
        int placeAtLoc;
        float x;
    };
    // Only the value 1 puts the piece at x 0. The row with 2 shows that other non-zero values
    // still park it.
    const PlaceCase kCases[] = {
        {1, 0.0f}, {0, LevelGenerator::kParkFourthLayer}, {2, LevelGenerator::kParkFourthLayer}};
    for (const PlaceCase& c : kCases) {
        SCOPED_TRACE(c.placeAtLoc);
        LevelScene s(Config(2, 2, 1, 1));
        s.Step();
        // Called between frames, so no scrolling has moved the piece when its x is compared
        // exactly.
        s.level->GenerateFourthLayer(c.placeAtLoc);
        SceneObject* piece = s.near[0];
        EXPECT_TRUE(piece->ActiveSelf());
        // The y of -20 and z of 1 come from the scene's construction of near pieces; generation
        // must change x alone.
        EXPECT_EQ(piece->LocalPosition(), (Vec3{c.x, -20.0f, 1.0f}));
        EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, piece), 1);
        // The configuration holds a single near piece, so taking it has to leave the idle list
        // empty.
        EXPECT_TRUE(s.level->fourthLayer.empty());
        EXPECT_EQ(s.CountEvents("spawn", "FourthLayer"), 1);
    }
}

TEST(LevelRecyclingTest, GeneratedGroupArmsEveryElementAtItsParkPlace) {
    LevelScene s(Config(2, 2, 2, 1));
    s.Step();
    SceneObject& group = *s.groups[0];
    Obstacles& obstacles = *group.GetComponent<Obstacles>();
    // Elements in child order, the two triggers left out and left active.
    ASSERT_EQ(obstacles.elements.size(), 2u);
    EXPECT_EQ(obstacles.elements[0]->Name(), "Coin");
    EXPECT_EQ(obstacles.elements[1]->Name(), "Mine");
    for (SceneObject* element : obstacles.elements) {
        EXPECT_FALSE(element->ActiveSelf());
    }
    EXPECT_TRUE(group.Child("SpawnTriggerer")->ActiveSelf());
    EXPECT_TRUE(group.Child("ResetTriggerer")->ActiveSelf());

    // A coin collected and a mine exploded the last time round.
    for (SceneObject* element : obstacles.elements) {
        // The elements are put into their used-up state, so the checks after generation can pass
        // only if arming restores it.
        element->GetComponent<Renderer>()->visible = false;
        element->GetComponent<Collider>()->SetEnabled(false);
    }
    // The mine also loses its renderer's enabled flag, which is separate from visible. Arming must
    // restore both switches as well as the collider.
    obstacles.elements[1]->GetComponent<Renderer>()->SetEnabled(false);
    s.level->GenerateObstacles();
    EXPECT_EQ(group.LocalPosition().x, LevelGenerator::kParkObstacles);
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, &group), 1);
    for (SceneObject* element : obstacles.elements) {
        EXPECT_TRUE(element->ActiveSelf());
        EXPECT_TRUE(element->GetComponent<Renderer>()->visible);
        EXPECT_TRUE(element->GetComponent<Renderer>()->IsEnabled());
        EXPECT_TRUE(element->GetComponent<Collider>()->IsEnabled());
    }
}

TEST(LevelRecyclingTest, EdgeContactsActByNameFirstThenTag) {
    // The first two kinds use the real trigger of a piece in play, because a recycle needs a piece
    // that is in the active list. Crafted makes a loose object under a fresh parent.
    enum class Other { LayerTrigger, GroupTrigger, Crafted };
    struct EdgeCase {
        const char* name;
        const char* tag;
        Other other;
        const char* spawnTag;   // a piece of this tag is brought in, or none
        const char* recycleTag; // a piece of this tag is returned, or none
        int selfResets;         // "ResetThis" to the touching object itself
        int parentResets;       // "ResetThis" to its parent
    };
    // The PowerUps tag shows the order of the tests: under the name SpawnTriggerer or
    // ResetTriggerer it does nothing, while under Shield or Torpedo the object itself is reset.
    // For the name Torpedo the tag then decides between the object and its parent.
    const EdgeCase kCases[] = {
        {"SpawnTriggerer", "SecondLayer", Other::Crafted, "SecondLayer", nullptr, 0, 0},
        {"SpawnTriggerer", "ThirdLayer", Other::Crafted, "ThirdLayer", nullptr, 0, 0},
        {"SpawnTriggerer", "FourthLayer", Other::Crafted, "FourthLayer", nullptr, 0, 0},
        {"SpawnTriggerer", "Obstacles", Other::Crafted, "Obstacles", nullptr, 0, 0},
        {"SpawnTriggerer", "PowerUps", Other::Crafted, nullptr, nullptr, 0, 0},
        {"ResetTriggerer", "FourthLayer", Other::LayerTrigger, nullptr, "FourthLayer", 0, 0},
        {"ResetTriggerer", "Obstacles", Other::GroupTrigger, nullptr, "Obstacles", 0, 0},
        {"ResetTriggerer", "PowerUps", Other::Crafted, nullptr, nullptr, 0, 0},
        {"Shield", "PowerUps", Other::Crafted, nullptr, nullptr, 1, 0},
        {"Torpedo", "PowerUps", Other::Crafted, nullptr, nullptr, 1, 0},
        {"Torpedo", "Obstacles", Other::Crafted, nullptr, nullptr, 0, 1},
        {"Coin", "Obstacles", Other::Crafted, nullptr, nullptr, 0, 0},
        {"Submarine", "Player", Other::Crafted, nullptr, nullptr, 0, 0},
    };
    for (const EdgeCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << " / " << c.tag);
        LevelScene s(Config(2, 2, 2, 2));
        s.Step();
        // The order of these two calls fixes the indices used below. The scene start has already
        // put a far and a middle piece at 0 and 1, so the near piece lands at 2 and the group at
        // 3. With two of each kind, one of each stays idle for the spawn rows.
        s.level->GenerateFourthLayer(0);
        s.level->GenerateObstacles();
        s.Collect();
        // The spawns of the scene start and of the setup are already recorded, so only the
        // difference from here on belongs to the contact.
        const long spawnsBefore = s.CountEvents("spawn");
        SceneObject* parent = nullptr;
        SceneObject* touching = nullptr;
        if (c.other == Other::LayerTrigger) {
            parent = s.level->activeElements[2];
            touching = parent->Child(c.name);
        } else if (c.other == Other::GroupTrigger) {
            parent = s.level->activeElements[3];
            touching = parent->Child(c.name);
        } else {
            parent = &s.scene.CreateObject("TorpedoRoot");
            touching = &s.scene.CreateObject(c.name, c.tag, parent);
            // The contact handler takes a collider reference, and the pointer fetched below is
            // dereferenced unchecked, so the crafted object must have one.
            touching->AddComponent<BoxCollider>();
        }
        // The recorders join last, just before the contact, so messages sent during setup are not
        // counted.
        MessageRecorder& parentMessages = parent->AddComponent<MessageRecorder>();
        MessageRecorder& selfMessages = touching->AddComponent<MessageRecorder>();

        // Calling the handler directly gives exactly one contact, independent of positions and
        // collision steps.
        s.levelEdge->OnTriggerEnter(*touching->GetComponent<Collider>());

        EXPECT_EQ(s.CountEvents("spawn") - spawnsBefore, c.spawnTag ? 1 : 0);
        if (c.spawnTag != nullptr) {
            // CountEvents has just collected, so the last entry is the newest event of the
            // contact.
            EXPECT_EQ(s.events.back().tag, c.spawnTag);
        }
        EXPECT_EQ(s.CountEvents("recycle"), c.recycleTag ? 1 : 0);
        if (c.recycleTag != nullptr) {
            EXPECT_EQ(s.events.back().tag, c.recycleTag);
            // The piece that left must be the one whose trigger touched the edge, not merely some
            // piece of the same tag.
            EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, parent), 0);
        }
        EXPECT_EQ(selfMessages.Count("ResetThis"), c.selfResets);
        EXPECT_EQ(parentMessages.Count("ResetThis"), c.parentResets);
    }
}

TEST(LevelRecyclingTest, GroupLeavingThroughTheEdgeHidesItsElementsAndStopsExplosions) {
    LevelScene s(Config(2, 2, 2, 1));
    s.Step();
    s.level->GenerateObstacles();
    SceneObject& group = *s.groups[0];
    // Generation leaves the group at its park x. Without this move the position check below would
    // pass even if the contact never sent the group back.
    group.SetLocalPosition(Vec3{-70.0f, 0.0f, 0.0f}, Motion::Teleport);
    ParticleEmitter& explosion =
        *group.Child("Mine")->Child("ExplosionParticle")->GetComponent<ParticleEmitter>();
    explosion.Play();
    s.levelEdge->OnTriggerEnter(*group.Child("ResetTriggerer")->GetComponent<Collider>());
    EXPECT_FALSE(explosion.IsPlaying());
    for (SceneObject* element : group.GetComponent<Obstacles>()->elements) {
        EXPECT_FALSE(element->ActiveSelf());
    }
    // A group differs from a layer piece here: its root and triggers stay active while idle, and
    // just its elements are hidden.
    EXPECT_TRUE(group.ActiveSelf());
    EXPECT_EQ(group.LocalPosition().x, LevelGenerator::kParkObstacles);
    EXPECT_TRUE(group.Child("SpawnTriggerer")->ActiveSelf());
    EXPECT_TRUE(group.Child("ResetTriggerer")->ActiveSelf());
    EXPECT_EQ(s.level->obstacles, (std::vector<SceneObject*>{&group}));
}

TEST(LevelRecyclingTest, SleepPieceReturnsAPieceToItsListOnce) {
    LevelScene s(Config(2, 2, 2, 2));
    s.Step();
    s.level->GenerateThirdLayer(0);
    // A newly generated piece is appended, so it is found at the back of the active list.
    SceneObject* piece = s.level->activeElements.back();
    s.level->SleepPiece(*piece);
    // The second call meets a piece that is already idle. Adding it again would put one piece in
    // the list twice, and two later spawns could then take the same object.
    s.level->SleepPiece(*piece);
    EXPECT_FALSE(piece->ActiveSelf());
    EXPECT_EQ(piece->LocalPosition().x, LevelGenerator::kParkThirdLayer);
    EXPECT_EQ(LevelScene::CountIn(s.level->thirdLayer, piece), 1);
    EXPECT_EQ(LevelScene::CountIn(s.level->activeElements, piece), 0);
}

TEST(LevelRecyclingTest, EmptyIdleListSkipsTheSpawnWithOneWarningAndTheLevelGoesOn) {
    struct EmptyCase {
        const char* listName;
        void (*spawn)(LevelGenerator&);
    };
    const EmptyCase kCases[] = {
        {"secondLayer", [](LevelGenerator& l) { l.GenerateSecondLayer(0); }},
        {"thirdLayer", [](LevelGenerator& l) { l.GenerateThirdLayer(0); }},
        {"fourthLayer", [](LevelGenerator& l) { l.GenerateFourthLayer(0); }},
        {"obstacles", [](LevelGenerator& l) { l.GenerateObstacles(); }},
    };
    for (const EmptyCase& c : kCases) {
        SCOPED_TRACE(c.listName);
        // One piece of each kind: the scene start already takes the far and middle ones.
        LevelScene s(Config(1, 1, 1, 1));
        s.Step();
        // The far and middle lists are empty already, so all four calls fail. The near and group
        // lists serve the first call and fail three times, hence the limit of at least three
        // events below, against a single warning.
        for (int i = 0; i < 4; ++i) {
            c.spawn(*s.level);
        }
        EXPECT_EQ(s.scene.GetLog().CountOf(LogLevel::Warning, c.listName), 1u);
        EXPECT_GE(s.CountEvents("emptyList"), 3);
        const std::size_t active = s.level->activeElements.size();
        s.StartRun();
        s.Run(200);
        EXPECT_GT(s.level->distance, 0.0f);
        // Once a piece is back, the next spawn brings it in again.
        SceneObject* piece = s.level->activeElements.back();
        s.level->SleepPiece(*piece);
        s.level->GenerateObstacles();
        s.level->GenerateFourthLayer(0);
        EXPECT_GE(s.level->activeElements.size(), active);
    }
}

TEST(LevelRecyclingTest, RandomizeObstaclesShufflesUniformly) {
    LevelScene s(Config(2, 2, 2, 3));
    s.Step();
    // Lists of zero and one entry have only one order, so the shuffle must return them unchanged.
    for (std::size_t count : {0u, 1u}) {
        std::vector<SceneObject*> few(s.groups.begin(), s.groups.begin() + static_cast<long>(count));
        s.level->obstacles = few;
        s.level->RandomizeObstacles();
        EXPECT_EQ(s.level->obstacles, few);
    }
    const std::vector<SceneObject*> two{s.groups[0], s.groups[1]};
    int kept = 0;
    constexpr int kTrials = 4000;
    for (int i = 0; i < kTrials; ++i) {
        // Each trial starts again from the same order; otherwise the count would compare with the
        // result of the previous shuffle.
        s.level->obstacles = two;
        s.level->RandomizeObstacles();
        ASSERT_EQ(LevelScene::CountIn(s.level->obstacles, s.groups[0]), 1);
        ASSERT_EQ(LevelScene::CountIn(s.level->obstacles, s.groups[1]), 1);
        kept += s.level->obstacles == two ? 1 : 0;
    }
    // A uniform shuffle of two keeps the order half the time, 2000 of 4000. The standard deviation
    // is about 32, so a tolerance of 200 is more than six of them.
    EXPECT_NEAR(kept, kTrials / 2, 200);
}

TEST(LevelRecyclingTest, RunThroughTheEdgeKeepsEveryPieceInExactlyOneList) {
    LevelScene s(Config(3, 3, 3, 3));
    s.Step();
    s.StartRun();
    s.Run(90);
    s.level->GenerateObstacles(); // the first group, as the submarine's trigger brings it
    struct Kind {
        const char* tag;
        std::vector<SceneObject*>* pieces;
        std::vector<SceneObject*>* list;
        bool staysActive;
    };
    // Each row pairs the scene's fixed roster of a kind with the generator's changing idle list,
    // so a piece that vanished from both lists is still looked for.
    const Kind kKinds[] = {{"SecondLayer", &s.far, &s.level->secondLayer, false},
                           {"ThirdLayer", &s.middle, &s.level->thirdLayer, false},
                           {"FourthLayer", &s.near, &s.level->fourthLayer, false},
                           {"Obstacles", &s.groups, &s.level->obstacles, true}};
    for (int frame = 0; frame < 64 * 60; ++frame) {
        s.Step();
        for (const Kind& kind : kKinds) {
            for (SceneObject* piece : *kind.pieces) {
                const long idle = LevelScene::CountIn(*kind.list, piece);
                const long active = LevelScene::CountIn(s.level->activeElements, piece);
                // A sum of 0 means a lost piece and 2 a duplicated one or one held by both lists.
                ASSERT_EQ(idle + active, 1) << piece->Name() << " at frame " << frame;
                if (!kind.staysActive) {
                    ASSERT_EQ(piece->ActiveSelf(), active == 1) << piece->Name();
                }
            }
            ASSERT_LE(s.ActiveOfTag(kind.tag), 2) << kind.tag;
        }
    }
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.tag);
        EXPECT_GE(s.CountEvents("recycle", kind.tag), 2);
    }
    // With three pieces of each kind and at most two in play, one is left idle for the next spawn,
    // so no list may run dry.
    EXPECT_EQ(s.CountEvents("emptyList"), 0);
    EXPECT_FALSE(s.scene.GetLog().Contains(LogLevel::Warning, "idle"));
}

} // namespace
} // namespace dw
