/*
 * Turns a run state into a fixed word held in static storage, so the caller has nothing to free.
 */
#include "run/screen_state.h"

namespace dw {

const char* ScreenStateWord(ScreenState state) {
    switch (state) {
    case ScreenState::Menu:
        return "menu";
    case ScreenState::Starting:
        return "starting";
    case ScreenState::Running:
        return "running";
    case ScreenState::Paused:
        return "paused";
    case ScreenState::Sinking:
        return "sinking";
    case ScreenState::Crashed:
        return "crashed";
    case ScreenState::Revive:
        return "revive";
    case ScreenState::End:
        return "end";
    }
    // Reached only by a value that matches no case, such as one cast from an integer.
    return "menu";
}

} // namespace dw
