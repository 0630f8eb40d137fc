#pragma once

#include <string_view>

namespace dw {

class Scene;

/// The submarine touches the pickup of that name ("ExtraSpeed", "Shield",
/// "SonicWave" or "Revive") from the scene's pickup pool, wherever the pickup
/// is: the power-up's effect (with its own conditions), its mission event and
/// the pickup's return to its pool follow as for a pickup met in the level.
/// Returns false, changing nothing, when the pool has no pickup of that name.
bool CollectPickup(Scene& scene, std::string_view name);

} // namespace dw
