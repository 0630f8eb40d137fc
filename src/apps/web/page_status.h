#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class Collider;
class Scene;

/// Tells the page's script (web/page/page.js) what the game is doing, so that
/// the page can drop its loading bar and tests can wait on the game instead of
/// on the clock: whether the game waits for a landscape screen, and after each
/// frame its number, the run's state word, the submarine's height, the frame's
/// game events, where each button that a press reaches is on the canvas and
/// whether presses are taken (no slide running), the canvas's size, the half
/// width in world units that the interface was fitted to, and the saved coin
/// balance and best distance.
class PageStatus {
  public:
    /// The scene waits for the page to turn to landscape before it starts.
    static void Waiting();
    /// The game cannot run: the page shows `message` in place of the game.
    static void Fault(const std::string& message);

    /// Reports the frame just run. The scene's buttons are looked up once, at the first report: the
    /// scene makes all its objects before it starts.
    void Frame(Scene& scene, std::uint64_t frame);

  private:
    std::vector<const Collider*> buttons_;
    bool buttonsFound_ = false;
};

} // namespace dw
