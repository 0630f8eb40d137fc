#pragma once

#include "platform/math.h"

#include <cstdint>

namespace dw {

class Collider;
class Scene;

/// Whether a press can reach a button now, as a click there would find it.
struct ButtonReach {
    enum class Status { Pressable, NotLive, OffScreen, Covered };
    Status status = Status::NotLive;
    /// The screen point of the button's centre (pixels, origin bottom left).
    Vec2 point{};
    /// What a press at `point` hits instead (Covered), or nullptr.
    const Collider* coveredBy = nullptr;

    bool IsPressable() const { return status == Status::Pressable; }
};

/// Where a press on `button` goes: a live button whose centre is on the screen is pressable when the
/// ray cast a click at its centre takes (against the layers of `mask`) hits it and nothing before it.
ButtonReach ReachOf(Scene& scene, const Collider& button, std::uint32_t mask);

} // namespace dw
