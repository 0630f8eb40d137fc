#pragma once

#include "platform/collider.h"
#include "platform/math.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace dw {

struct Camera;
class SceneObject;
struct Screen;

struct RayHit {
    Collider* collider = nullptr;
    float distance = 0.0f;
};

/// Finds trigger contacts once per frame. Each collider is swept from where it
/// was at the previous step to where it is now (relative to the other), so a
/// fast object cannot pass through another between two frames. Contacts are
/// kept per pair of objects: an object with several colliders gets one enter
/// per other object. Events are delivered in the order of the objects' ids.
class TriggerSystem {
  public:
    TriggerSystem();
    void Register(Collider& collider);
    /// Something may have switched a collider on or off (an object's activity or a component's
    /// enabled flag changed): the next step looks at every collider again. Between such changes a
    /// step visits only the live ones.
    void NoteLivenessChange() { livenessChanged_ = true; }

    /// Frame step 2: detect the contacts of the last moves and deliver them.
    void Step(std::uint64_t frame);

    /// Casts a ray from the camera through a screen point (pixels, origin at
    /// the bottom left) against live colliders whose layer is in `layerMask`;
    /// the hit nearest the camera wins.
    std::optional<RayHit> RayCastFromCamera(const Camera& camera, const Screen& screen, Vec2 screenPoint,
                                            std::uint32_t layerMask) const;
    static Vec2 ScreenToWorld(const Camera& camera, const Screen& screen, Vec2 screenPoint);
    /// The screen point (pixels, origin at the bottom left) that shows a world point: ScreenToWorld's
    /// inverse.
    static Vec2 WorldToScreen(const Camera& camera, const Screen& screen, Vec2 worldPoint);

    /// Pairs of objects in contact at the end of the last step (for tests).
    std::size_t TouchingPairs() const { return touching_.size(); }

  private:
    // What a step reads of a live collider, read once: the pair search then touches only this list.
    struct Proxy {
        Collider* collider;
        const SceneObject* object;
        std::uint32_t objectId;
        std::uint32_t layerBit, mask;
        ColliderShape shape;
        Vec2 half;
        float radius;
        Vec2 from, to;
        float minX, maxX, minY, maxY;
    };
    struct Pair {
        std::uint32_t a, b; // object ids, a < b
        Collider* colliderA;
        Collider* colliderB;
        bool endOverlap;
        friend bool operator<(const Pair& l, const Pair& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; }
    };

    /// After a liveness change: drops the colliders no longer live, adds the new ones.
    void RefreshLive();
    void BuildProxies();
    void FindPairs();
    /// Adds the pair of seeker `p` and `q` when they can touch and this step's moves meet.
    void Consider(const Proxy& p, const Proxy& q);
    void Deliver();
    static bool SweptHit(const Proxy& p, const Proxy& q, bool* endOverlap);

    std::vector<Collider*> colliders_; // every collider, in registration order
    std::vector<Collider*> live_;      // the live ones, in last step's x order
    std::vector<Collider*> reordered_;
    std::vector<Proxy> proxies_;
    float widest_ = 0.0f;     // the widest x range of this step's proxies
    std::vector<Pair> pairs_; // this step's hits, one per object pair
    std::vector<Pair> enters_;
    std::vector<Pair> exits_;
    std::vector<Pair> touching_; // sorted by key
    std::vector<Pair> nextTouching_;
    bool livenessChanged_ = true;
    std::uint64_t lastStepFrame_ = 0;
};

} // namespace dw
