#pragma once

namespace dw {

/// What the run shows, from the main menu to the end screen. Derived from the
/// submarine's flags and the interface; LevelManager::State() computes it.
enum class ScreenState {
    Menu,     ///< the main menu: no run
    Starting, ///< the pilot's start animation, then the move to the cruising place
    Running,  ///< the controls are on
    Paused,   ///< the pause menu is up (or still closing)
    Sinking,  ///< the wreck goes down
    Crashed,  ///< the wreck lies on the sea floor: the level slows, the revive prompt may be up
    Revive,   ///< a revive is in progress
    End,      ///< the end screen is up
};

/// The state's word in traces and summaries: "menu", "starting", "running",
/// "paused", "sinking", "crashed", "revive" or "end".
const char* ScreenStateWord(ScreenState state);

} // namespace dw
