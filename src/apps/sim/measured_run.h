#pragma once

#include "apps/sim/input_script.h"

#include <cstdint>

namespace dw {

class Scene;

/// The input of a run that benchmarks measure: a run started at the end of
/// frame 5, then the submarine climbing 40 frames of every 90 until `frames`,
/// so that it weaves through the level and never settles on the sea floor.
InputScript WeavingRun(std::uint64_t frames);

/// Lets the submarine's hull meet only the trigger that brings the first
/// obstacle group, so that a measured run goes on however it weaves.
void KeepClearOfHazards(Scene& scene);

} // namespace dw
