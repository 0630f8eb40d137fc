#include "backend/headless/headless_backend.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "platform/trigger_system.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

using ContactLog = std::vector<std::string>;

// Notes every contact of its object as "receiver<other", counts them, and
// moves its object by `velocity` each tick (as a continuous move or a teleport).
class Contacts : public Component {
  public:
    explicit Contacts(ContactLog* log = nullptr) : log_(log) {}
    int enters = 0;
    int exits = 0;
    Vec3 velocity{};
    Motion motion = Motion::Continuous;

    void Tick(float dtSec) override {
        if (velocity == Vec3{}) {
            return;
        }
        Object().SetPosition(Object().Position() + velocity * dtSec, motion);
    }
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        if (log_ != nullptr) {
            log_->push_back(Object().Name() + "<" + other.Object().Name());
        }
    }
    void OnTriggerExit(Collider&) override { ++exits; }

  private:
    ContactLog* log_;
};

// A 2-unit box flying at 300 units/s across a 1-unit circle, at 20 frames a
// second: it moves 15 units a frame, from 7.5 units before the circle to 7.5
// units past it, and never overlaps it at the end of a frame.
struct Crossing {
    Scene scene;
    HeadlessRunner runner{scene, 1.0f / 20.0f};
    SceneObject& box = scene.CreateObject("Box");
    SceneObject& mine = scene.CreateObject("Mine");
    BoxCollider& boxCollider = box.AddComponent<BoxCollider>(Vec2{2.0f, 2.0f});
    CircleCollider& mineCollider = mine.AddComponent<CircleCollider>(0.5f);
    Contacts& boxContacts = box.AddComponent<Contacts>();
    Contacts& mineContacts = mine.AddComponent<Contacts>();

    Crossing() {
        box.SetLocalPosition({-7.5f, 0.0f, 0.0f});
        boxContacts.velocity = {300.0f, 0.0f, 0.0f};
    }
};

TEST(TriggerSystemTest, SweptContactsSeeFastCrossingsOfLiveCollidersOnly) {
    struct Case {
        const char* name;
        std::function<void(Crossing&)> setup;
        int boxEnters;
        int mineEnters;
    };
    const Case kCases[] = {
        {"a continuous move is swept", [](Crossing&) {}, 1, 1},
        {"a disabled collider is not seen", [](Crossing& c) { c.mineCollider.SetEnabled(false); }, 0, 0},
        {"an inactive object is not seen", [](Crossing& c) { c.mine.SetActive(false); }, 0, 0},
        {"a teleport is not swept", [](Crossing& c) { c.boxContacts.motion = Motion::Teleport; }, 0, 0},
        {"a mask that leaves the other's layer out",
         [](Crossing& c) {
             c.boxCollider.layer = 1;
             c.boxCollider.mask = LayerBit(2);
             c.mineCollider.layer = 3;
             c.mineCollider.mask = 0;
         },
         0, 0},
        {"a disabled component hears nothing", [](Crossing& c) { c.mineContacts.SetEnabled(false); }, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Crossing crossing;
        c.setup(crossing);
        crossing.runner.RunFrames(4);
        EXPECT_EQ(crossing.boxContacts.enters, c.boxEnters);
        EXPECT_EQ(crossing.mineContacts.enters, c.mineEnters);
        // Having met and parted in one move, they get their exits at once.
        EXPECT_EQ(crossing.boxContacts.exits, c.boxEnters);
        EXPECT_EQ(crossing.mineContacts.exits, c.mineEnters);
        EXPECT_EQ(crossing.scene.Triggers().TouchingPairs(), 0u);
    }
}

TEST(TriggerSystemTest, LayersTouchWhenEitherMaskHoldsTheOthersLayer) {
    struct Case {
        int layerA;
        std::uint32_t maskA;
        int layerB;
        std::uint32_t maskB;
        bool touch;
    };
    const Case kCases[] = {
        {0, kAllLayers, 0, kAllLayers, true},    {1, LayerBit(2), 2, 0, true}, {1, 0, 2, LayerBit(1), true},
        {1, LayerBit(3), 2, LayerBit(3), false}, {4, 0, 4, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "layers " << c.layerA << " and " << c.layerB << ", masks "
                                        << c.maskA << " and " << c.maskB);
        Scene scene;
        HeadlessRunner runner(scene);
        SceneObject& a = scene.CreateObject("A");
        SceneObject& b = scene.CreateObject("B");
        auto& colliderA = a.AddComponent<BoxCollider>();
        auto& colliderB = b.AddComponent<CircleCollider>();
        colliderA.layer = c.layerA;
        colliderA.mask = c.maskA;
        colliderB.layer = c.layerB;
        colliderB.mask = c.maskB;
        auto& contactsA = a.AddComponent<Contacts>();
        runner.RunFrames(2);
        EXPECT_EQ(contactsA.enters, c.touch ? 1 : 0);
    }
}

TEST(TriggerSystemTest, AnObjectWithTwoCollidersGetsOneEnterAndOneExitPerOtherObject) {
    Scene scene;
    HeadlessRunner runner(scene, 0.1f);
    SceneObject& sub = scene.CreateObject("Sub");
    sub.AddComponent<BoxCollider>(Vec2{2.0f, 1.0f});
    sub.AddComponent<CircleCollider>(1.5f);
    auto& subContacts = sub.AddComponent<Contacts>();
    // One unit a frame to the right from -0.25: in frame 3 only the wider
    // shield circle still touches CoinA; in frame 4 the sub has left both.
    sub.SetLocalPosition({-0.25f, 0.0f, 0.0f});
    subContacts.velocity = {10.0f, 0.0f, 0.0f};
    SceneObject& coinA = scene.CreateObject("CoinA");
    SceneObject& coinB = scene.CreateObject("CoinB");
    coinB.SetLocalPosition({0.5f, 0.0f, 0.0f});
    auto& contactsA = coinA.AddComponent<Contacts>();
    auto& contactsB = coinB.AddComponent<Contacts>();
    coinA.AddComponent<BoxCollider>();
    coinB.AddComponent<BoxCollider>();

    runner.Step();
    EXPECT_EQ(subContacts.enters, 2);
    EXPECT_EQ(scene.Triggers().TouchingPairs(), 3u);
    runner.RunFrames(2);
    EXPECT_EQ(subContacts.exits, 0);
    runner.RunFrames(5);
    EXPECT_EQ(subContacts.enters, 2);
    EXPECT_EQ(subContacts.exits, 2);
    for (const Contacts* coin : {&contactsA, &contactsB}) {
        EXPECT_EQ(coin->enters, 2); // the sub and the other coin
        EXPECT_EQ(coin->exits, 1);  // only the sub has left
    }
}

TEST(TriggerSystemTest, EntersAreDeliveredInTheOrderOfObjectIds) {
    Scene scene;
    HeadlessRunner runner(scene);
    ContactLog log;
    SceneObject& a = scene.CreateObject("A");
    SceneObject& b = scene.CreateObject("B");
    SceneObject& c = scene.CreateObject("C");
    // Colliders registered in the reverse order of the objects.
    for (SceneObject* object : {&c, &b, &a}) {
        object->AddComponent<BoxCollider>();
        object->AddComponent<Contacts>(&log);
    }
    runner.Step();
    EXPECT_EQ(log, (ContactLog{"A<B", "B<A", "A<C", "C<A", "B<C", "C<B"}));
}

TEST(TriggerSystemTest, ASeekerMeetsWhatReachesItFromFarBehindInXOrder) {
    // Long beams begin far to the left of the sub with narrow coins between them and the sub in x
    // order; a second seeker (the wave) overlaps the sub wherever it is. Nothing moves.
    struct Case {
        float subX;
        ContactLog subMeets; // in the order of object ids
    };
    const Case kCases[] = {
        {10.0f, {"Sub<Beam", "Sub<Wave"}},
        {4.0f, {"Sub<Beam", "Sub<ShortBeam", "Sub<Coin4", "Sub<Wave"}},
        {16.0f, {"Sub<Wave"}},
        {-18.0f, {"Sub<ShortBeam", "Sub<Wave"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "the sub at x " << c.subX);
        Scene scene;
        HeadlessRunner runner(scene);
        ContactLog log;
        const auto add = [&](const char* name, float x, Vec2 size, int layer, std::uint32_t mask) {
            SceneObject& object = scene.CreateObject(name);
            object.SetLocalPosition({x, 0.0f, 0.0f});
            auto& collider = object.AddComponent<BoxCollider>(size);
            collider.layer = layer;
            collider.mask = mask;
            object.AddComponent<Contacts>(&log);
        };
        add("Sub", c.subX, {1.0f, 1.0f}, 0, LayerBit(1) | LayerBit(2));
        add("Beam", 0.0f, {30.0f, 0.5f}, 1, 0);
        add("ShortBeam", -7.5f, {25.0f, 0.5f}, 1, 0);
        for (const char* coin : {"Coin2", "Coin4", "Coin6", "Coin8"}) {
            add(coin, static_cast<float>(coin[4] - '0'), {0.5f, 0.5f}, 1, 0);
        }
        add("Wave", c.subX + 0.5f, {1.0f, 1.0f}, 2, LayerBit(0));
        runner.Step();
        ContactLog subMeets;
        for (const std::string& line : log) {
            if (line.rfind("Sub<", 0) == 0) {
                subMeets.push_back(line);
            }
        }
        EXPECT_EQ(subMeets, c.subMeets);
        // One enter per pair: the wave meets the sub once.
        EXPECT_EQ(std::count(log.begin(), log.end(), "Wave<Sub"), 1);
    }
}

TEST(TriggerSystemTest, RayCastFromTheCameraHitsTheNearestColliderOnTheMask) {
    Scene scene;
    Camera& camera = scene.GetCamera(); // at z -10, 5 units up and down, 1280x720
    SceneObject& panel = scene.CreateObject("Panel");
    SceneObject& play = scene.CreateObject("Play");
    SceneObject& backdrop = scene.CreateObject("Backdrop");
    SceneObject& shop = scene.CreateObject("Shop");
    panel.SetLocalPosition({0.0f, 0.0f, 5.0f});
    play.SetLocalPosition({0.0f, 0.0f, 1.0f});
    backdrop.SetLocalPosition({0.0f, 0.0f, 8.0f});
    shop.SetLocalPosition({4.0f, 0.0f, 0.0f}); // at screen x (4 / (5 * 16/9) + 1) / 2 * 1280 = 928
    // The nearest registers between two farther ones: neither first nor last wins.
    for (SceneObject* object : {&panel, &play, &backdrop}) {
        object->AddComponent<BoxCollider>(Vec2{2.0f, 2.0f}).layer = 5;
    }
    shop.AddComponent<BoxCollider>(Vec2{1.0f, 1.0f}).layer = 6;

    struct Case {
        const char* name;
        Vec2 screenPoint;
        std::uint32_t mask;
        const SceneObject* expected;
    };
    const Case kCases[] = {
        {"nearest of three wins", {640.0f, 360.0f}, LayerBit(5), &play},
        {"hit on its own layer", {928.0f, 360.0f}, LayerBit(6), &shop},
        {"masked-out layer", {928.0f, 360.0f}, LayerBit(5), nullptr},
        {"empty screen", {100.0f, 650.0f}, kAllLayers, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto hit = scene.Triggers().RayCastFromCamera(camera, scene.GetScreen(), c.screenPoint, c.mask);
        ASSERT_EQ(hit.has_value(), c.expected != nullptr);
        if (hit) {
            EXPECT_EQ(&hit->collider->Object(), c.expected);
        }
    }
}

TEST(TriggerSystemTest, WorldToScreenFindsThePointThatScreenToWorldMapsBack) {
    Camera camera;
    camera.position = {3.0f, -1.0f, -10.0f};
    camera.orthographicSize = 40.0f;
    struct Case {
        Screen screen;
        Vec2 world;
        Vec2 expectedScreen;
    };
    // The camera's centre is the screen's centre; 40 units up is the top edge.
    const Case kCases[] = {
        {{1280, 720}, {3.0f, -1.0f}, {640.0f, 360.0f}},
        {{844, 390}, {3.0f, 39.0f}, {422.0f, 390.0f}},
        {{1024, 768}, {3.0f - 40.0f * 4.0f / 3.0f, -41.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height);
        const Vec2 screenPoint = TriggerSystem::WorldToScreen(camera, c.screen, c.world);
        EXPECT_NEAR(screenPoint.x, c.expectedScreen.x, 0.01f);
        EXPECT_NEAR(screenPoint.y, c.expectedScreen.y, 0.01f);
        const Vec2 back = TriggerSystem::ScreenToWorld(camera, c.screen, screenPoint);
        EXPECT_NEAR(back.x, c.world.x, 0.001f);
        EXPECT_NEAR(back.y, c.world.y, 0.001f);
    }
}

} // namespace
} // namespace dw
