#include "platform/trigger_system.h"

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

bool SegmentHitsShapes(const Collider& a, const Collider& b, Vec2 start, Vec2 delta) {
    if (a.shape == ColliderShape::Box && b.shape == ColliderShape::Box) {
        return SegmentHitsBox(start, delta, a.WorldHalfExtents() + b.WorldHalfExtents());
    }
    if (a.shape == ColliderShape::Circle && b.shape == ColliderShape::Circle) {
        return SegmentHitsCircle(start, delta, a.WorldRadius() + b.WorldRadius());
    }
    const Collider& box = a.shape == ColliderShape::Box ? a : b;
    const Collider& circle = a.shape == ColliderShape::Box ? b : a;
    return SegmentHitsRoundedBox(start, delta, box.WorldHalfExtents(), circle.WorldRadius());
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
    if (proxies_.capacity() < colliders_.size()) {
        proxies_.reserve(colliders_.capacity());
    }
    if (reordered_.capacity() < colliders_.size()) {
        reordered_.reserve(colliders_.capacity());
    }
}

void TriggerSystem::Step(std::uint64_t frame) {
    BuildProxies(frame);
    FindPairs();
    Deliver();
    lastStepFrame_ = frame;
}

void TriggerSystem::BuildProxies(std::uint64_t frame) {
    (void)frame;
    proxies_.clear();
    for (Collider* collider : colliders_) {
        if (!collider->IsLive()) {
            collider->wasLive_ = false;
            continue;
        }
        const Vec2 now = collider->WorldCenter();
        // A collider that just came alive or was teleported starts its sweep here.
        if (!collider->wasLive_ || collider->Object().LastTeleport() >= lastStepFrame_) {
            collider->previousCenter_ = now;
        }
        const Vec2 from = collider->previousCenter_;
        collider->previousCenter_ = now;
        collider->wasLive_ = true;
        const Vec2 half = collider->WorldHalfExtents();
        proxies_.push_back(Proxy{collider, from, now, std::min(from.x, now.x) - half.x,
                                 std::max(from.x, now.x) + half.x, std::min(from.y, now.y) - half.y,
                                 std::max(from.y, now.y) + half.y});
    }
    // The colliders are kept in last frame's sorted order (below), so the
    // proxies arrive nearly sorted and insertion sort stays close to linear.
    for (std::size_t i = 1; i < proxies_.size(); ++i) {
        Proxy moving = proxies_[i];
        std::size_t j = i;
        while (j > 0 && proxies_[j - 1].minX > moving.minX) {
            proxies_[j] = proxies_[j - 1];
            --j;
        }
        proxies_[j] = moving;
    }
    KeepSortedOrder();
}

void TriggerSystem::KeepSortedOrder() {
    // Live colliders first in this frame's order, then the others as they were.
    reordered_.clear();
    for (const Proxy& proxy : proxies_) {
        reordered_.push_back(proxy.collider);
    }
    for (Collider* collider : colliders_) {
        if (!collider->wasLive_) {
            reordered_.push_back(collider);
        }
    }
    colliders_.swap(reordered_);
}

bool TriggerSystem::SweptHit(const Proxy& p, const Proxy& q, bool* endOverlap) {
    const Vec2 start = p.from - q.from;
    const Vec2 delta = (p.to - p.from) - (q.to - q.from);
    *endOverlap = SegmentHitsShapes(*p.collider, *q.collider, start + delta, {});
    return *endOverlap || SegmentHitsShapes(*p.collider, *q.collider, start, delta);
}

void TriggerSystem::FindPairs() {
    pairs_.clear();
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        for (std::size_t j = i + 1; j < proxies_.size() && proxies_[j].minX <= p.maxX; ++j) {
            const Proxy& q = proxies_[j];
            if (q.minY > p.maxY || q.maxY < p.minY || !p.collider->CanTouch(*q.collider)) {
                continue;
            }
            SceneObject& objectP = p.collider->Object();
            SceneObject& objectQ = q.collider->Object();
            if (&objectP == &objectQ) {
                continue;
            }
            bool endOverlap = false;
            if (!SweptHit(p, q, &endOverlap)) {
                continue;
            }
            const bool pFirst = objectP.Id() < objectQ.Id();
            Pair pair{pFirst ? objectP.Id() : objectQ.Id(), pFirst ? objectQ.Id() : objectP.Id(),
                      pFirst ? p.collider : q.collider, pFirst ? q.collider : p.collider, endOverlap};
            pairs_.push_back(pair);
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
    for (Collider* collider : colliders_) {
        if ((LayerBit(collider->layer) & layerMask) == 0 || !collider->IsLive() ||
            !collider->ContainsPoint(point)) {
            continue;
        }
        const float distance = collider->Object().Position().z - camera.position.z;
        if (distance < 0.0f) {
            continue; // behind the camera
        }
        if (!best || distance < best->distance) {
            best = RayHit{collider, distance};
        }
    }
    return best;
}

} // namespace dw
