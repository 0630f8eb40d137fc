#pragma once

#include "progress/mission_template.h"

#include <string>
#include <vector>

namespace dw {

/// Whether a mission of this type and goal can ever complete: some report counts for it.
bool CanComplete(MissionType type, GoalType goal);

/// What keeps a mission list from being played, one line per fault, each naming the entry and why
/// ("mission 7 (SoftLanding): SinkBetween needs valueB (500) at least valueA (600)"); empty when the
/// list is sound. A list needs at least three missions (one for each slot on a first launch), no
/// mission whose type and goal can never complete, and a SinkBetween range that is not empty.
std::vector<std::string> MissionListFaults(const std::vector<MissionTemplate>& missions);

/// Throws std::invalid_argument listing every fault when the list cannot be played (see
/// MissionListFaults); the scene is built only with a sound list.
void RequirePlayable(const std::vector<MissionTemplate>& missions);

} // namespace dw
