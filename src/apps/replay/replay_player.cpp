/*
 * Feeds a decoded recording back into a scene one frame at a time, and sets up the saved progress
 * it began with. The progress file has to be written before the store opens its folder; after that
 * each BeforeFrame call prepares one frame for the caller to step.
 */
#include "apps/replay/replay_player.h"

#include "apps/sim/sim_error.h"
#include "interface/quick_start.h"
#include "platform/atomic_file.h"
#include "platform/preferences.h"
#include "platform/scene.h"

#include <filesystem>

namespace dw {

std::uint64_t ReplayPlayer::AnalyticsReadyFrame() const {
    for (std::size_t i = 0; i < replay_.frames.size(); ++i) {
        if (replay_.frames[i].analyticsReady) {
            // Frames count from 1, which leaves 0 free to mean that none was found.
            return i + 1;
        }
    }
    return 0;
}

float ReplayPlayer::BeforeFrame(Scene& scene, std::uint64_t frame) const {
    // Frame 0 or one past the end makes at() throw instead of reading outside the list.
    const ReplayFrame& recorded = replay_.frames.at(frame - 1);
    if (recorded.quickStart) {
        QuickStart(scene);
    }
    scene.GetScreen().width = recorded.width;
    scene.GetScreen().height = recorded.height;
    if (recorded.focusLost) {
        scene.GetApp().focusLost = true;
    }
    for (const InputEvent& event : recorded.events) {
        scene.GetInput().Apply(event);
    }
    return recorded.dtSec;
}

void WriteStartProgress(const std::string& folder, const std::string& progress) {
    if (progress.empty()) {
        return; // the recorded game found no progress: a first launch
    }
    const std::string path = (std::filesystem::path(folder) / Preferences::kFileName).string();
    std::string error;
    if (!WriteNewFile(folder, path, progress, error)) {
        throw SimError("cannot set up the replay's saved progress: " + error);
    }
}

} // namespace dw
