#pragma once

namespace dw {

class Scene;

/// Makes room, once the scene is built, for the most that play ever needs at once: the timed sequences
/// and their frames (the obstacle groups' animations start many), and the level's list of pieces in
/// play. The game's pools then grow no more during a run, so steady play allocates nothing.
void ReserveForSteadyPlay(Scene& scene);

} // namespace dw
