/*
 * Checks the object tree: activation, start and tick callbacks, message broadcast, world
 * transforms and lookups. Each test builds its own scene and hangs objects under parents, then
 * acts on one object and looks at what its relatives see. Hooks components count the callbacks
 * they receive, which shows both that a callback came and that it did not come twice. Where frames
 * matter, a HeadlessRunner steps the scene; the other tests need no frame, because their effects
 * show as soon as the call returns.
 */
#include "backend/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dw {
namespace {

// Counts its callbacks, so a test can tell a missing call from a repeated one.
class Hooks : public Component {
  public:
    int starts = 0;
    int activations = 0;
    int deactivations = 0;
    int ticks = 0;
    // Shared by several objects and owned by the test, so the order of entries is the order of
    // delivery. While null, messages are ignored.
    std::vector<std::string>* heard = nullptr;

    void SceneStart() override { ++starts; }
    void OnActivate() override { ++activations; }
    void OnDeactivate() override { ++deactivations; }
    void Tick(float) override { ++ticks; }
    void OnMessage(std::string_view message) override {
        if (heard != nullptr) {
            heard->push_back(Object().Name() + ":" + std::string(message));
        }
    }
};

// The callbacks follow the state in the hierarchy, not the object's own switch: they fire only
// when the combination of the object's switch and its parents' switches changes.
TEST(SceneObjectTest, ActiveInHierarchyFollowsTheParentsWhileActiveSelfDoesNot) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("Parent");
    SceneObject& child = scene.CreateObject("Child", "Untagged", &parent);
    auto& hooks = child.AddComponent<Hooks>();

    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_FALSE(hooks.IsActiveAndEnabled());
    // Already 1 here, without a frame having run: the parent's SetActive reaches the child's
    // components before it returns.
    EXPECT_EQ(hooks.deactivations, 1);

    // While the parent is off, switching the child itself changes nothing it can see.
    child.SetActive(false);
    child.SetActive(true);
    EXPECT_EQ(hooks.activations, 0);
    EXPECT_EQ(hooks.deactivations, 1);

    parent.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
    // One activation for the whole round trip, although the child was also switched off and on in
    // between.
    EXPECT_EQ(hooks.activations, 1);

    // With the child off on its own, the parent's switching passes it by.
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(hooks.activations, 1);
    // The second deactivation came from the child's own switch; the parent's later off and on
    // added neither a deactivation nor an activation.
    EXPECT_EQ(hooks.deactivations, 2);
}

TEST(SceneObjectTest, SceneStartRunsOnceOnFirstActivation) {
    Scene scene;
    HeadlessRunner runner(scene);
    auto& early = scene.CreateObject("Early").AddComponent<Hooks>();
    SceneObject& lateObject = scene.CreateObject("Late");
    auto& late = lateObject.AddComponent<Hooks>();
    lateObject.SetActive(false);

    runner.RunFrames(3);
    EXPECT_EQ(early.starts, 1);
    // Three ticks in three frames: an object active from the beginning starts and ticks within the
    // same frame.
    EXPECT_EQ(early.ticks, 3);
    EXPECT_EQ(late.starts, 0);
    EXPECT_EQ(late.ticks, 0);

    lateObject.SetActive(true);
    runner.Step();
    EXPECT_EQ(late.starts, 1);
    // The first frame after waking both starts and ticks the object, with no frame lost between
    // the two.
    EXPECT_EQ(late.ticks, 1);

    lateObject.SetActive(false);
    runner.Step();
    lateObject.SetActive(true);
    runner.RunFrames(2);
    EXPECT_EQ(late.starts, 1);
    // One tick from before the pause plus two after it. The frame spent inactive adds none, and
    // waking again does not repeat the start.
    EXPECT_EQ(late.ticks, 3);
    EXPECT_EQ(early.starts, 1);
}

TEST(SceneObjectTest, BroadcastReachesTheObjectAndAllItsDescendantsOnly) {
    Scene scene;
    std::vector<std::string> heard;
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& target = scene.CreateObject("Target", "Untagged", &root);
    SceneObject& sibling = scene.CreateObject("Sibling", "Untagged", &root);
    SceneObject& child = scene.CreateObject("Child", "Untagged", &target);
    SceneObject& grandchild = scene.CreateObject("Grandchild", "Untagged", &child);
    // Every object listens, including the root and the sibling, so a message that leaked upwards
    // or sideways would show in the list.
    for (SceneObject* object : {&root, &target, &sibling, &child, &grandchild}) {
        object->AddComponent<Hooks>().heard = &heard;
    }
    // A second component on the same object, to show that each component hears the message; hence
    // two Target entries below.
    target.AddComponent<Hooks>().heard = &heard;
    // Inactive on purpose: the broadcast is still expected to reach it.
    grandchild.SetActive(false);

    target.Broadcast("Pause");
    // The order is checked too: the object itself comes first, then its descendants from the top
    // down.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Target:Pause", "Target:Pause", "Child:Pause", "Grandchild:Pause"}));
}

TEST(SceneObjectTest, WorldTransformGoesThroughEveryParent) {
    Scene scene;
    SceneObject& grandparent = scene.CreateObject("Grandparent");
    grandparent.SetLocalPosition({10.0f, 5.0f, 1.0f});
    grandparent.SetLocalScale({2.0f, 2.0f, 1.0f});
    SceneObject& parent = scene.CreateObject("Parent", "Untagged", &grandparent);
    parent.SetLocalPosition({1.0f, 0.0f, 0.0f});
    // A quarter turn with uneven scale makes the order of the steps matter: turning before scaling
    // would give another point.
    parent.SetLocalRotation(90.0f);
    parent.SetLocalScale({1.0f, 3.0f, 1.0f});
    SceneObject& child = scene.CreateObject("Child", "Untagged", &parent);
    child.SetLocalPosition({1.0f, 1.0f, 2.0f});

    // Child: scaled by the parent to (1, 3), turned a quarter to (-3, 1), moved
    // to (-2, 1), then scaled by the grandparent to (-4, 2) and moved by it.
    const Vec3 world = child.Position();
    EXPECT_NEAR(world.x, 6.0f, 1e-5f);
    EXPECT_NEAR(world.y, 7.0f, 1e-5f);
    // Depth is scaled and moved like the other axes but not touched by the turn: 2 * 1 + 0 in the
    // parent, then 2 * 1 + 1 = 3.
    EXPECT_NEAR(world.z, 3.0f, 1e-5f);
    // Scales multiply axis by axis through the parents: 2 * 1 * 1, 2 * 3 * 1 and 1.
    EXPECT_EQ(child.WorldScale(), (Vec3{2.0f, 6.0f, 1.0f}));
    EXPECT_FLOAT_EQ(child.WorldRotation(), 90.0f);
}

// Setting a world position has to undo the parent's move, turn and scale. In the uneven case x
// becomes (1.5 - 4) / 2 = -1.25 and y becomes (2.5 + 2) / 0.5 = 9 locally, and reading the
// position back must give the original point.
TEST(SceneObjectTest, SetPositionPutsTheObjectAtThatWorldPosition) {
    struct Case {
        const char* name;
        Vec3 parentPosition;
        Vec3 parentScale;
        float parentRotation;
    };
    const Case kCases[] = {
        {"no parent transform", {0, 0, 0}, {1, 1, 1}, 0.0f},
        {"moved", {4, -2, 1}, {1, 1, 1}, 0.0f},
        {"scaled unevenly", {4, -2, 0}, {2, 0.5f, 1}, 0.0f},
        {"turned and scaled evenly", {-3, 7, 0}, {1.5f, 1.5f, 1}, 30.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        SceneObject& parent = scene.CreateObject("Parent");
        parent.SetLocalPosition(c.parentPosition);
        parent.SetLocalScale(c.parentScale);
        parent.SetLocalRotation(c.parentRotation);
        SceneObject& child = scene.CreateObject("Child", "Untagged", &parent);
        child.SetPosition({1.5f, 2.5f, 3.0f});
        const Vec3 world = child.Position();
        EXPECT_NEAR(world.x, 1.5f, 1e-4f);
        EXPECT_NEAR(world.y, 2.5f, 1e-4f);
        EXPECT_NEAR(world.z, 3.0f, 1e-4f);
    }
}

TEST(SceneObjectTest, LookupsFindObjectsAndComponentsByNameAndType) {
    Scene scene;
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& child = scene.CreateObject("Child", "Untagged", &root);
    SceneObject& grandchild = scene.CreateObject("Grandchild", "Untagged", &child);
    auto& hooks = grandchild.AddComponent<Hooks>();
    // Switched off so that the lookups below also show that inactive objects are found.
    grandchild.SetActive(false);

    EXPECT_EQ(root.Child("Child"), &child);
    // Child looks one level down only; FindDescendant goes deeper.
    EXPECT_EQ(root.Child("Grandchild"), nullptr);
    EXPECT_EQ(root.FindDescendant("Grandchild"), &grandchild);
    EXPECT_EQ(scene.Find("Grandchild"), &grandchild);
    // GetComponent stays on the object itself, while GetComponentInChildren searches down through
    // both levels.
    EXPECT_EQ(root.GetComponent<Hooks>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Hooks>(), &hooks);
    EXPECT_EQ(scene.FindComponent<Hooks>(), &hooks);
    EXPECT_TRUE(grandchild.IsDescendantOf(root));
    EXPECT_FALSE(root.IsDescendantOf(grandchild));
}

} // namespace
} // namespace dw
