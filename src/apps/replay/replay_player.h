#pragma once

#include "apps/replay/replay_file.h"

#include <cstdint>
#include <string>

namespace dw {

class Scene;

/// Plays a recorded run into a scene built from its start (seed, screen, ad faults, saved progress):
/// before each frame it gives the scene that frame's screen, focus change and raw input, as the window
/// gave them, and the caller steps the frame by its recorded time step. Nothing else reaches the scene,
/// so the run goes as it went when it was recorded.
class ReplayPlayer {
  public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

    const ReplayStart& Start() const { return replay_.start; }
    std::uint64_t Frames() const { return replay_.frames.size(); }
    bool IsCutShort() const { return replay_.cutShort; }
    /// The first frame (from 1) in which the game reported analytics ready; 0 when it never did.
    std::uint64_t AnalyticsReadyFrame() const;

    /// Gives the scene what frame `frame` (from 1 to Frames()) took in; returns its time step.
    float BeforeFrame(Scene& scene, std::uint64_t frame) const;

  private:
    Replay replay_;
};

/// Writes the recorded saved progress as the preferences file of `folder`, a fresh folder the store then
/// opens, so the replayed run starts from what the recorded one found. Throws SimError when it cannot.
void WriteStartProgress(const std::string& folder, const std::string& progress);

} // namespace dw
