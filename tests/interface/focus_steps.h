#pragma once

#include "platform/math.h"

#include <cmath>

namespace dw::test {

/// The arrow key (its script name) that takes the focus from `from` towards `to`, screen points with
/// y up: along the longer of the two distances, as a player steers it.
inline const char* ArrowToward(Vec2 from, Vec2 to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (std::fabs(dx) >= std::fabs(dy)) {
        return dx > 0.0f ? "Right" : "Left";
    }
    return dy > 0.0f ? "Up" : "Down";
}

} // namespace dw::test
