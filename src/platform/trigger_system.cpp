#include "platform/trigger_system.h"

#include "platform/assert.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene_object.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

bool SegmentHitsBox(Vec2 start, Vec2 delta, Vec2 half) {
    float t0 = 0.0f;
    float t1 = 1.0f;
    const float s[2] = {start.x, start.y};
    const float d[2] = {delta.x, delta.y};
    const float h[2] = {half.x, half.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(d[axis]) < 1e-9f) {
            if (std::fabs(s[axis]) > h[axis]) {
                return false;
            }
            continue;
        }
        float enter = (-h[axis] - s[axis]) / d[axis];
        float leave = (h[axis] - s[axis]) / d[axis];
        if (enter > leave) {
            std::swap(enter, leave);
        }
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

bool SegmentHitsCircle(Vec2 start, Vec2 delta, float radius) {
    const float lengthSq = Dot(delta, delta);
    float t = 0.0f;
    if (lengthSq > 1e-12f) {
        t = std::clamp(-Dot(start, delta) / lengthSq, 0.0f, 1.0f);
    }
    const Vec2 closest = start + delta * t;
    return Dot(closest, closest) <= radius * radius;
}

// The set of relative offsets at which a box of half extents `half` and a
// circle of `radius` overlap is a rounded box; the segment hits it when it
// hits one of its two cross boxes or one of its four corner circles.
bool SegmentHitsRoundedBox(Vec2 start, Vec2 delta, Vec2 half, float radius) {
    if (SegmentHitsBox(start, delta, {half.x + radius, half.y}) ||
        SegmentHitsBox(start, delta, {half.x, half.y + radius})) {
        return true;
    }
    const Vec2 corners[4] = {{half.x, half.y}, {-half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
    for (Vec2 corner : corners) {
        if (SegmentHitsCircle(start - corner, delta, radius)) {
            return true;
        }
    }
    return false;
}

// Box and circle extents as the proxies hold them: the box's half extents, the circle's radius.
bool SegmentHitsShapes(ColliderShape shapeA, Vec2 halfA, float radiusA, ColliderShape shapeB, Vec2 halfB,
                       float radiusB, Vec2 start, Vec2 delta) {
    if (shapeA == ColliderShape::Box && shapeB == ColliderShape::Box) {
        return SegmentHitsBox(start, delta, halfA + halfB);
    }
    if (shapeA == ColliderShape::Circle && shapeB == ColliderShape::Circle) {
        return SegmentHitsCircle(start, delta, radiusA + radiusB);
    }
    return shapeA == ColliderShape::Box ? SegmentHitsRoundedBox(start, delta, halfA, radiusB)
                                        : SegmentHitsRoundedBox(start, delta, halfB, radiusA);
}

} // namespace

TriggerSystem::TriggerSystem() {
    colliders_.reserve(256);
    proxies_.reserve(256);
    pairs_.reserve(256);
    touching_.reserve(256);
    nextTouching_.reserve(256);
    enters_.reserve(256);
    exits_.reserve(256);
}

void TriggerSystem::Register(Collider& collider) {
    colliders_.push_back(&collider);
    livenessChanged_ = true;
    if (proxies_.capacity() < colliders_.size()) {
        proxies_.reserve(colliders_.capacity());
    }
    if (live_.capacity() < colliders_.size()) {
        live_.reserve(colliders_.capacity());
    }
    if (reordered_.capacity() < colliders_.size()) {
        reordered_.reserve(colliders_.capacity());
    }
}

void TriggerSystem::Step(std::uint64_t frame) {
    if (livenessChanged_) {
        RefreshLive();
    }
#if defined(DW_ASSERTS) && DW_ASSERTS
    for (const Collider* collider : colliders_) {
        DW_ASSERT(collider->listed_ == collider->IsLive(),
                  "a collider was switched on or off without NoteLivenessChange");
    }
#endif
    BuildProxies();
    FindPairs();
    Deliver();
    lastStepFrame_ = frame;
}

void TriggerSystem::RefreshLive() {
    livenessChanged_ = false;
    // The ones still live keep last step's order, so the proxies stay nearly sorted; new ones follow.
    reordered_.clear();
    for (Collider* collider : live_) {
        if (collider->IsLive()) {
            reordered_.push_back(collider);
        } else {
            collider->listed_ = false;
            collider->wasLive_ = false;
        }
    }
    for (Collider* collider : colliders_) {
        if (!collider->listed_ && collider->IsLive()) {
            collider->listed_ = true;
            reordered_.push_back(collider);
        }
    }
    live_.swap(reordered_);
}

void TriggerSystem::BuildProxies() {
    proxies_.clear();
    widest_ = 0.0f;
    std::uint32_t lookedFor = 0;
    for (const Collider* collider : live_) {
        lookedFor |= collider->mask;
    }
    for (Collider* collider : live_) {
        if (collider->mask == 0 && (lookedFor & LayerBit(collider->layer)) == 0) {
            // Nothing live looks for it (an interface button during a run): it cannot touch anything
            // in this step, and when something looks for it again its sweep starts where it is then.
            collider->wasLive_ = false;
            continue;
        }
        const SceneObject& object = collider->Object();
        const WorldSample world = object.SampleWorld({collider->offset.x, collider->offset.y, 0.0f});
        const Vec2 now = world.point.xy();
        // A collider that just came alive or was teleported starts its sweep here.
        if (!collider->wasLive_ || world.lastTeleport >= lastStepFrame_) {
            collider->previousCenter_ = now;
        }
        const Vec2 from = collider->previousCenter_;
        collider->previousCenter_ = now;
        collider->wasLive_ = true;
        const Vec2 half = collider->HalfExtentsAt(world.scale);
        const float radius = collider->shape == ColliderShape::Circle ? half.x : 0.0f;
        const float minX = std::min(from.x, now.x) - half.x;
        const float maxX = std::max(from.x, now.x) + half.x;
        widest_ = std::max(widest_, maxX - minX);
        proxies_.push_back(Proxy{collider, &object, object.Id(), LayerBit(collider->layer), collider->mask,
                                 collider->shape, half, radius, from, now, minX, maxX,
                                 std::min(from.y, now.y) - half.y, std::max(from.y, now.y) + half.y});
    }
    // The live list is kept in last step's sorted order (below), so the
    // proxies arrive nearly sorted and insertion sort stays close to linear.
    for (std::size_t i = 1; i < proxies_.size(); ++i) {
        if (!(proxies_[i - 1].minX > proxies_[i].minX)) {
            continue; // in order already: the common case
        }
        Proxy moving = proxies_[i];
        std::size_t j = i;
        while (j > 0 && proxies_[j - 1].minX > moving.minX) {
            proxies_[j] = proxies_[j - 1];
            --j;
        }
        proxies_[j] = moving;
    }
    // The live list takes the proxies' order; the colliders left out keep theirs, after them.
    reordered_.clear();
    for (const Proxy& proxy : proxies_) {
        reordered_.push_back(proxy.collider);
    }
    for (Collider* collider : live_) {
        if (!collider->wasLive_) {
            reordered_.push_back(collider);
        }
    }
    live_.swap(reordered_);
}

bool TriggerSystem::SweptHit(const Proxy& p, const Proxy& q, bool* endOverlap) {
    const Vec2 start = p.from - q.from;
    const Vec2 delta = (p.to - p.from) - (q.to - q.from);
    *endOverlap = SegmentHitsShapes(p.shape, p.half, p.radius, q.shape, q.half, q.radius, start + delta, {});
    return *endOverlap ||
           SegmentHitsShapes(p.shape, p.half, p.radius, q.shape, q.half, q.radius, start, delta);
}

void TriggerSystem::Consider(const Proxy& p, const Proxy& q) {
    const bool canTouch = (p.mask & q.layerBit) != 0 || (q.mask & p.layerBit) != 0;
    if (q.minY > p.maxY || q.maxY < p.minY || !canTouch || p.object == q.object) {
        return;
    }
    bool endOverlap = false;
    if (!SweptHit(p, q, &endOverlap)) {
        return;
    }
    const bool pFirst = p.objectId < q.objectId;
    pairs_.push_back(Pair{pFirst ? p.objectId : q.objectId, pFirst ? q.objectId : p.objectId,
                          pFirst ? p.collider : q.collider, pFirst ? q.collider : p.collider, endOverlap});
}

void TriggerSystem::FindPairs() {
    pairs_.clear();
    // Two colliders touch only when one looks for the other's layer, and most look for none (coins,
    // mines, buttons): each that looks (a seeker) is checked against those whose x range meets its own.
    // A pair of seekers is taken from the first of the two in x order. What comes before a seeker in
    // x order and still reaches it starts at most the widest proxy's width before it: the search back
    // stops there (with a margin for rounding), the search ahead where the x ranges stop meeting.
    const float reachBack = widest_ * 1.001f + 1e-3f;
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        if (p.mask == 0) {
            continue;
        }
        for (std::size_t j = i; j > 0 && proxies_[j - 1].minX >= p.minX - reachBack; --j) {
            const Proxy& q = proxies_[j - 1];
            if (q.mask == 0 && q.maxX >= p.minX) {
                Consider(p, q);
            }
        }
        for (std::size_t j = i + 1; j < proxies_.size() && proxies_[j].minX <= p.maxX; ++j) {
            Consider(p, proxies_[j]);
        }
    }
    // One contact per pair of objects: keep the first collider pair in
    // registration order, and say the objects overlap if any of their colliders do.
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& l, const Pair& r) {
        if (l.a != r.a || l.b != r.b) {
            return l < r;
        }
        return l.colliderA->Order() != r.colliderA->Order() ? l.colliderA->Order() < r.colliderA->Order()
                                                            : l.colliderB->Order() < r.colliderB->Order();
    });
    std::size_t out = 0;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (out > 0 && pairs_[out - 1].a == pairs_[i].a && pairs_[out - 1].b == pairs_[i].b) {
            pairs_[out - 1].endOverlap = pairs_[out - 1].endOverlap || pairs_[i].endOverlap;
            continue;
        }
        pairs_[out++] = pairs_[i];
    }
    pairs_.resize(out);
}

namespace {
bool StillThere(const Collider& collider) {
    return collider.IsLive();
}

void SendEnter(Collider& receiver, Collider& other) {
    if (!StillThere(receiver) || !StillThere(other)) {
        return; // an earlier contact of this step switched one of them off
    }
    for (const auto& component : receiver.Object().Components()) {
        if (component->IsActiveAndEnabled()) {
            component->OnTriggerEnter(other);
        }
    }
}

void SendExit(Collider& receiver, Collider& other) {
    if (!receiver.Object().ActiveInHierarchy()) {
        return;
    }
    for (const auto& component : receiver.Object().Components()) {
        if (component->IsActiveAndEnabled()) {
            component->OnTriggerExit(other);
        }
    }
}
} // namespace

void TriggerSystem::Deliver() {
    enters_.clear();
    exits_.clear();
    nextTouching_.clear();
    // Both lists are sorted by object pair: walk them together.
    std::size_t t = 0;
    for (const Pair& hit : pairs_) {
        while (t < touching_.size() && touching_[t] < hit) {
            exits_.push_back(touching_[t++]);
        }
        const bool wasTouching = t < touching_.size() && !(hit < touching_[t]);
        if (wasTouching) {
            ++t;
        } else {
            enters_.push_back(hit);
        }
        if (hit.endOverlap) {
            nextTouching_.push_back(hit);
        } else if (wasTouching) {
            exits_.push_back(hit);
        }
    }
    while (t < touching_.size()) {
        exits_.push_back(touching_[t++]);
    }
    touching_.swap(nextTouching_);

    for (const Pair& pair : exits_) {
        SendExit(*pair.colliderA, *pair.colliderB);
        SendExit(*pair.colliderB, *pair.colliderA);
    }
    for (const Pair& pair : enters_) {
        SendEnter(*pair.colliderA, *pair.colliderB);
        SendEnter(*pair.colliderB, *pair.colliderA);
        if (!pair.endOverlap) {
            // They met and parted within this step's move: the exit follows at
            // once, so every enter has its exit.
            SendExit(*pair.colliderA, *pair.colliderB);
            SendExit(*pair.colliderB, *pair.colliderA);
        }
    }
}

Vec2 TriggerSystem::ScreenToWorld(const Camera& camera, const Screen& screen, Vec2 screenPoint) {
    const float width = static_cast<float>(screen.width > 0 ? screen.width : 1);
    const float height = static_cast<float>(screen.height > 0 ? screen.height : 1);
    const float aspect = width / height;
    return {camera.position.x + (screenPoint.x / width * 2.0f - 1.0f) * camera.orthographicSize * aspect,
            camera.position.y + (screenPoint.y / height * 2.0f - 1.0f) * camera.orthographicSize};
}

Vec2 TriggerSystem::WorldToScreen(const Camera& camera, const Screen& screen, Vec2 worldPoint) {
    const float width = static_cast<float>(screen.width > 0 ? screen.width : 1);
    const float height = static_cast<float>(screen.height > 0 ? screen.height : 1);
    const float halfWidth = camera.orthographicSize * width / height;
    return {((worldPoint.x - camera.position.x) / halfWidth + 1.0f) * 0.5f * width,
            ((worldPoint.y - camera.position.y) / camera.orthographicSize + 1.0f) * 0.5f * height};
}

std::optional<RayHit> TriggerSystem::RayCastFromCamera(const Camera& camera, const Screen& screen,
                                                       Vec2 screenPoint, std::uint32_t layerMask) const {
    const Vec2 point = ScreenToWorld(camera, screen, screenPoint);
    std::optional<RayHit> best;
    const auto consider = [&](Collider* collider) {
        if ((LayerBit(collider->layer) & layerMask) == 0 || !collider->IsLive() ||
            !collider->ContainsPoint(point)) {
            return;
        }
        const float distance = collider->Object().Position().z - camera.position.z;
        if (distance < 0.0f) {
            return; // behind the camera
        }
        if (!best || distance < best->distance) {
            best = RayHit{collider, distance};
        }
    };
    // Of hits at the same distance the first wins: the live ones in last step's order, then any that
    // came alive since.
    for (Collider* collider : live_) {
        consider(collider);
    }
    for (Collider* collider : colliders_) {
        if (!collider->listed_) {
            consider(collider);
        }
    }
    return best;
}

} // namespace dw
