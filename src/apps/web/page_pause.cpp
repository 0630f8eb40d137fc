#include "apps/web/page_pause.h"

#include "run/level_manager.h"
#include "run/player_manager.h"

#include <string_view>

namespace dw {

// The run is paused and resumed as the pause menu does it, submarine first,
// without the menu: the page resumes the run itself when it can be played again.
void PagePause::Update(bool playable) {
    LevelManager& level = *LevelManager::Instance();
    const std::string_view state = level.StateWord();
    if (!playable && !pausedByPage_ && state == "running") {
        PlayerManager::Instance()->Pause();
        level.PauseGame();
        pausedByPage_ = true;
    } else if (playable && pausedByPage_) {
        pausedByPage_ = false;
        // A run that ended meanwhile is left as it is.
        if (state == "paused") {
            PlayerManager::Instance()->Resume();
            level.ResumeGame();
        }
    }
}

} // namespace dw
