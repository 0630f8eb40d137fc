#pragma once

#include "progress/mission_template.h"

#include <vector>

namespace dw {

/// The game's missions in the order they are offered. New missions go at the
/// end: the saved completion string is positional.
std::vector<MissionTemplate> MissionList();

} // namespace dw
