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

class FocusOutline;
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
///
/// Menus work without a pointer: an arrow key (or the gamepad's d-pad) shows a
/// focus on the pressable button nearest the screen's centre, and moves it to
/// the nearest pressable button in its direction; `focusOutline` frames it.
/// A button is a collider on the layers of `mask` whose object shows a picture
/// (an ad card's close button too; a panel's invisible blocker is none).
/// Enter (or the pad's south button) presses the focused button through the
/// same ray cast a click at its centre takes; with no focus shown, Enter acts
/// as Space. A pointer press hides the focus. When the focused button can no
/// longer be pressed (its panel closed), the focus moves to the pressable
/// button nearest to where it was once no slide runs, or hides when none is
/// left. Buttons in `unfocusable` (those with keys of their own) never take it.
class InputManager : public Component {
  public:
    /// Pointer ids of the mouse and the Space key (touches use their finger ids, from 0).
    static constexpr int kMousePointer = -1;
    static constexpr int kSpacePointer = -2;
    static constexpr int kEnterPointer = -3;

    bool useTouch = false; // true: the touch list; false: the primary mouse button
    /// Layers whose colliders are buttons; every layer by default.
    std::uint32_t mask = kAllLayers;
    /// The last ray cast's hit (none when it hit nothing).
    std::optional<RayHit> hit;
    /// Frames the focused button; none leaves the focus unseen.
    FocusOutline* focusOutline = nullptr;
    /// Buttons the arrows never focus (the pause button: Escape and Pause do its work).
    std::vector<const SceneObject*> unfocusable;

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
    /// The arrows move the focus (see the class comment); the focus follows its button.
    void GetFocusKeys();
    /// Enter: down presses the focused button, or acts as Space when no focus is shown; up releases.
    void GetEnterKey();
    /// The button that has the focus; nullptr while none is shown.
    SceneObject* FocusedButton() const;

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
    /// A button a press reaches now, and where.
    struct Pressable {
        const Collider* button;
        Vec2 point;
    };

    void Remember(int pointer, SceneObject* button);
    /// What Space does on a press by `pointer`: TAP TO PLAY while it is on the screen, else a climb.
    void PressAsSpace(int pointer);
    /// Fills pressable_ with the focusable buttons a press reaches now.
    void FindPressable();
    /// The pressable button nearest to `from`, or nullptr when there is none.
    const Collider* NearestPressable(Vec2 from) const;
    /// True when `button` is among the pressable_ found last.
    bool IsPressableNow(const Collider* button) const;
    /// The pressable button nearest in `direction` from the focused one, or nullptr.
    const Collider* NextInDirection(Vec2 direction) const;
    void FocusOn(const Collider* button);
    /// Keeps the outline on the focused button, and finds another when it can no longer be pressed.
    void FollowFocus();

    /// Each pointer that is down, with the button its press hit (nullptr: a climb).
    std::vector<std::pair<int, SceneObject*>> held_;
    /// The file name of this frame's screenshot, for the frame's event.
    std::string lastScreenshot_;
    /// The buttons the focus can go to, found once; the ones a press reaches now.
    std::vector<const Collider*> focusable_;
    bool focusableFound_ = false;
    std::vector<Pressable> pressable_;
    const Collider* focused_ = nullptr;
    /// Where the focused button was last pressable, the start of the next move.
    Vec2 focusPoint_{};
};

} // namespace dw
