#pragma once

#include <cstdint>
#include <string>

namespace dw {

class Scene;

/// Tells the page's script (web/page/page.js) what the game is doing, so that
/// the page can drop its loading bar and tests can wait on the game instead of
/// on the clock: whether the game waits for a landscape screen, and after each
/// frame its number, the run's state word, the submarine's height, the frame's
/// game events, where each live button is on the canvas and whether presses
/// reach them (no slide running), the canvas's size and the half width in world
/// units that the interface was fitted to.
class PageStatus {
  public:
    /// The scene waits for the page to turn to landscape before it starts.
    static void Waiting();
    static void Frame(Scene& scene, std::uint64_t frame);
    /// The game cannot run: the page shows `message` in place of the game.
    static void Fault(const std::string& message);
};

} // namespace dw
