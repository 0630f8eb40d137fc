#pragma once

#include "platform/component.h"
#include "platform/singleton.h"
#include "run/screen_state.h"

#include <cstdint>

namespace dw {

/// Owns the life of a run: brings the game's state up at scene start and turns
/// the interface's requests (start, pause, resume, retry, home) into calls on
/// the level, the submarine, the missions and the interface, in a fixed order.
/// Keeps the number of coins collected in the current run.
class LevelManager : public Component, public ManagerSingleton<LevelManager> {
  public:
    /// Unpaused seconds between a run's start and the first foreground piece.
    static constexpr float kRunStartWait = 1.25f;

    /// Loads saved progress, shows the best distance, fits the interface to
    /// the screen and loads the missions, in that order.
    void SceneStart() override;

    /// Starts a run from the main menu.
    void StartLevel();
    void PauseGame();
    void ResumeGame();
    /// Accepts the revive prompt: runs the submarine's revive on this component,
    /// so that the submarine's reset of its own sequences cannot cut it short.
    void Revive();
    /// Counts one coin of this run and reports the new count to the missions.
    void CoinGathered();
    /// Coins collected in the current run.
    std::int32_t Coins() const { return coins_; }
    /// Replaces the current run with a new one (retry).
    void Restart();
    /// Back to the main menu, with the level halted and the submarine parked.
    void QuitToMain();

    /// What the run shows, derived from the submarine's flags and the interface
    /// (no state of its own).
    ScreenState State() const;
    /// The state's word (ScreenStateWord).
    const char* StateWord() const { return ScreenStateWord(State()); }

  private:
    std::int32_t coins_ = 0;
};

} // namespace dw
