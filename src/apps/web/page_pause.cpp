#include "apps/web/page_pause.h"

#include "run/level_manager.h"

#include <string_view>

namespace dw {

void PagePause::Update(bool playable) {
    LevelManager& level = *LevelManager::Instance();
    const std::string_view state = level.StateWord();
    if (!playable && !pausedByPage_ && state == "running") {
        level.PauseGame();
        pausedByPage_ = true;
    } else if (playable && pausedByPage_) {
        pausedByPage_ = false;
        // A run that ended or was paused by other means meanwhile is left as it is.
        if (state == "paused") {
            level.ResumeGame();
        }
    }
}

} // namespace dw
