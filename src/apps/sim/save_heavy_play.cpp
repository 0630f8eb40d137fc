#include "apps/sim/save_heavy_play.h"

#include "apps/sim/sim_run.h"
#include "interface/quick_start.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"

#include <cstring>

namespace dw {

void SaveHeavyPlay::AfterFrame(SimRun& run) {
    const char* state = run.State();
    if (!started_ && std::strcmp(state, "menu") == 0) {
        started_ = QuickStart(run.GetScene());
    } else if (std::strcmp(state, "end") == 0) {
        BetweenRuns(run);
    } else {
        Steer(run, std::strcmp(state, "running") == 0);
    }
}

void SaveHeavyPlay::Steer(SimRun& run, bool running) {
    // About three changes a second while the submarine can be steered; let go otherwise.
    if (running ? random_() % 7 == 0 : pressed_) {
        pressed_ = !pressed_;
        run.PressFree(pressed_);
    }
}

void SaveHeavyPlay::BetweenRuns(SimRun& run) {
    if (pressed_) {
        pressed_ = false;
        run.PressFree(false);
    }
    // One power-up's stock goes up by one, or down by one when there is stock to spend.
    using Modify = void (*)(std::int32_t);
    using Get = std::int32_t (*)();
    const Modify modify[] = {SaveManager::ModifyExtraSpeedBy, SaveManager::ModifyShieldBy,
                             SaveManager::ModifySonicWaveBy, SaveManager::ModifyReviveBy};
    const Get get[] = {SaveManager::GetExtraSpeed, SaveManager::GetShield, SaveManager::GetSonicWave,
                       SaveManager::GetRevive};
    const std::size_t kind = random_() % 4;
    modify[kind](get[kind]() > 0 && random_() % 2 == 0 ? -1 : 1);
    LevelManager::Instance()->Restart();
}

} // namespace dw
