#pragma once

#include "platform/math.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace dw {

class Collider;
struct Camera;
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
    struct Proxy {
        Collider* collider;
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

    void BuildProxies(std::uint64_t frame);
    void KeepSortedOrder();
    void FindPairs();
    void Deliver();
    static bool SweptHit(const Proxy& p, const Proxy& q, bool* endOverlap);

    std::vector<Collider*> colliders_; // live ones first, in last step's x order
    std::vector<Collider*> reordered_;
    std::vector<Proxy> proxies_;
    std::vector<Pair> pairs_; // this step's hits, one per object pair
    std::vector<Pair> enters_;
    std::vector<Pair> exits_;
    std::vector<Pair> touching_; // sorted by key
    std::vector<Pair> nextTouching_;
    std::uint64_t lastStepFrame_ = 0;
};

} // namespace dw
