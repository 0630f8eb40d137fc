#pragma once

#include "platform/collider.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/sequence.h"
#include "platform/trigger_system.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dw {

class SceneObject;

/// The single entry point for the player's pointer input. Each new press is
/// ray cast against the colliders on the layers of `mask`: a press on a
/// collider goes to the interface (GUIManager::ButtonDown, and ButtonUp at its
/// release, wherever that is), a press on nothing climbs (PlayerManager::MoveUp)
/// and its release dives (MoveDown). Each pointer (every finger, the mouse, the
/// Space key) remembers what its own press hit, so one finger's release never
/// repeats another finger's button, and a climb ends with the release of the
/// pointer that began it. Touches are read when `useTouch` is set or fingers
/// are down, the mouse otherwise. Space presses TAP TO PLAY while it is on the
/// screen and climbs otherwise. While the key Z is held, every frame saves a
/// screenshot; a tap of Z shorter than a frame saves one.
class InputManager : public Component {
  public:
    /// Pointer ids of the mouse and the Space key (touches use their finger ids, from 0).
    static constexpr int kMousePointer = -1;
    static constexpr int kSpacePointer = -2;

    bool useTouch = false; // true: the touch list; false: the primary mouse button
    /// Layers whose colliders are buttons; every layer by default.
    std::uint32_t mask = kAllLayers;
    /// The last ray cast's hit (none when it hit nothing).
    std::optional<RayHit> hit;

    void Tick(float dtSec) override;

    /// Handles this frame's touches in list order: a new touch presses, an ended or cancelled one
    /// releases (a touch that began and ended since the last frame does both); moving and resting
    /// touches do nothing.
    void GetTouches();
    /// Handles this frame's primary mouse button: a press and a release in the same frame both count,
    /// in the order they came.
    void GetClicks();
    /// The Space key: down presses, up releases.
    void GetClimbKey();

    /// Saves one screenshot of the screen under fileName(...): asks the backend for it, then waits 0.1 s.
    Sequence CaptureScreenshot();
    /// "screenshot_{width}x{height}_{yyyy-MM-dd-HH-mm-ss}.png" with the current local date and time.
    std::string fileName(int width, int height) const;

    /// A press by `pointer` at a screen point (pixels, origin bottom left).
    void Press(int pointer, Vec2 point);
    /// The release of `pointer`'s press.
    void Release(int pointer);
    /// The button `pointer`'s press hit and holds; nullptr when it climbs or is not down.
    SceneObject* HeldButton(int pointer) const;

  private:
    void Remember(int pointer, SceneObject* button);

    /// Each pointer that is down, with the button its press hit (nullptr: a climb).
    std::vector<std::pair<int, SceneObject*>> held_;
    /// The file name of this frame's screenshot, for the frame's event.
    std::string lastScreenshot_;
};

} // namespace dw
