#pragma once

#include "platform/math.h"
#include "run/screen_state.h"

#include <vector>

namespace dw {

class Collider;
class PowerUp;
class Scene;
class Torpedo;

/// Something in the water ahead of the submarine, as the autoplayer sees it: an axis-aligned box or a
/// circle that moves left at a steady speed.
struct BotThing {
    enum class Kind { Hazard, Coin, Pickup };
    Kind kind = Kind::Hazard;
    Vec2 center{};
    /// Half the box's width and height (for a circle, its bounding box).
    Vec2 half{};
    /// Above 0 for a circle.
    float radius = 0.0f;
    /// World units per second, leftwards.
    float speedX = 0.0f;
    /// It moves with the level (an obstacle group's coin or hazard), so its speed changes with the
    /// level's when Extra Speed ends.
    bool withLevel = false;
    /// A torpedo still announced by its warning sets out from `center` after this many seconds of
    /// play; 0 for everything already moving.
    float startsInSec = 0.0f;
};

/// The scene as a player sees it in one frame: the submarine's height and speed, the limits of its
/// motion, and the hazards, coins, pickups and torpedo warnings on the screen ahead of it.
struct BotView {
    ScreenState state = ScreenState::Menu;
    /// An ad card covers the screen.
    bool adShowing = false;
    /// Presses reach the buttons (no slide runs).
    bool canClick = true;

    float subX = 0.0f;
    float subY = 0.0f;
    /// Vertical speed, world units per second, positive up.
    float subSpeed = 0.0f;
    /// The submarine is climbing (its last accepted steer was a press).
    bool climbing = false;
    Vec2 hullHalf{};
    bool controlsOn = false;
    bool shield = false;
    /// Extra Speed runs: hazards cannot wreck the submarine for this many more seconds of play (0 when it
    /// does not run), while the level rushes past.
    float extraSpeedLeftSec = 0.0f;
    /// The level's speed before Extra Speed began, world units per second: it comes back when it ends.
    float usualLevelSpeed = 0.0f;
    /// The submarine's motion: its top and bottom limits, its acceleration and its edge zones.
    float top = 0.0f;
    float bottom = 0.0f;
    float acceleration = 0.0f;
    float edgeZone = 0.0f;

    float distance = 0.0f;
    /// World x of the screen's right edge: nothing further right can be seen.
    float visibleRight = 0.0f;
    std::vector<BotThing> things;
};

/// Reads a BotView from the game scene each frame, through read-only access: the autoplayer sees what
/// is drawn and never changes it. It remembers for how long of play each torpedo warning has shown, as
/// a player counts the warning's seconds.
class BotEyes {
  public:
    /// Finds the colliders, pickups and torpedoes of the built scene once; they live as long as it.
    explicit BotEyes(Scene& scene);

    /// The view after the frame the scene has just run; `dtSec` is that frame's step. Reuses `view`'s
    /// storage, so steady looking allocates nothing.
    void Look(float dtSec, BotView& view);

  private:
    struct Element {
        const Collider* collider;
        BotThing::Kind kind;
    };
    struct Pickup {
        const PowerUp* powerUp;
        const Collider* collider;
    };
    struct Warning {
        const Torpedo* torpedo;
        const Collider* body;
        /// Seconds of play the warning has shown; below 0 while none shows.
        float shownSec;
    };

    void LookAtSubmarine(float dtSec, BotView& view);
    void LookAtObstacles(BotView& view) const;
    void LookAtPickups(BotView& view) const;
    void LookAtTorpedoes(float dtSec, BotView& view);
    /// True when a thing at `center` with half width `halfX` is on the screen, not yet past the hull.
    static bool InSight(const BotView& view, Vec2 center, float halfX);
    static BotThing ThingOf(const Collider& collider, BotThing::Kind kind, float speedX);

    Scene& scene_;
    /// Seconds of play since Extra Speed began; below 0 while it does not run.
    float extraSpeedSec_ = -1.0f;
    float usualLevelSpeed_ = 0.0f;
    std::vector<Element> elements_;
    std::vector<Pickup> pickups_;
    std::vector<Warning> torpedoes_;
};

} // namespace dw
