/*
 * Turns the live game scene into the flat BotView that the pilot plans from. The constructor sorts
 * the scene's colliders into obstacles, pickups and torpedoes, and each Look then reads the
 * managers, refreshes the submarine's figures and appends whatever is in sight to one list. Two
 * timers carry over between frames, one for Extra Speed and one per torpedo warning, so Look has
 * to run once per simulated frame with that frame's step, or the remaining times drift.
 */
#include "apps/sim/bot_view.h"

#include "content/scene_layers.h"
#include "interface/gui_manager.h"
#include "interface/resolution_manager.h"
#include "level/level_generator.h"
#include "level/power_up.h"
#include "level/torpedo.h"
#include "level/torpedo_indicator.h"
#include "platform/collider.h"
#include "platform/scene.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <algorithm>

namespace dw {

namespace {

/// The near layer and the obstacle groups move at this many world units per second per unit of the
/// level's speed factor.
constexpr float kForegroundUnitsPerSpeed = 100.0f;
/// How long a torpedo's warning shows before the torpedo sets out, in seconds of play.
constexpr float kWarningSec = 3.0f;
/// How long Extra Speed lasts, in seconds of play.
constexpr float kExtraSpeedSec = PlayerManager::kExtraSpeedTime;

} // namespace

BotEyes::BotEyes(Scene& scene) : scene_(scene) {
    for (const auto& object : scene.Objects()) {
        // The body watched is the collider of the object this component points to, which may
        // differ from the object being visited.
        if (const Torpedo* torpedo = object->GetComponent<Torpedo>()) {
            torpedoes_.push_back({torpedo, torpedo->torpedo->GetComponent<Collider>(), -1.0f});
        }
        const Collider* collider = object->GetComponent<Collider>();
        if (collider == nullptr) {
            continue;
        }
        if (collider->layer == SceneLayers::kObstacle) {
            // On the obstacle layer only the exact name "Coin" marks something to collect;
            // whatever else is there counts as a hazard, so a coin under another name would be
            // steered around.
            const bool coin = object->Name() == "Coin";
            elements_.push_back({collider, coin ? BotThing::Kind::Coin : BotThing::Kind::Hazard});
        } else if (const PowerUp* powerUp = object->GetComponent<PowerUp>()) {
            pickups_.push_back({powerUp, collider});
        }
    }
}

// The order matters: the submarine's timer reads `state`, and the later passes test sight against
// `visibleRight`, `subX` and `hullHalf`, so these must be fresh before things are gathered.
void BotEyes::Look(float dtSec, BotView& view) {
    scene_.MakeCurrent();
    view.state = LevelManager::Instance()->State();
    const GUIManager& gui = *GUIManager::Instance();
    view.adShowing = gui.IsAdShowing();
    view.canClick = gui.canClick;
    view.visibleRight = scene_.GetCamera().position.x + ResolutionManager::Instance()->cameraHorizontalExtent;
    view.distance = LevelGenerator::Instance()->distance;
    LookAtSubmarine(dtSec, view);
    view.things.clear();
    LookAtObstacles(view);
    LookAtPickups(view);
    LookAtTorpedoes(dtSec, view);
}

void BotEyes::LookAtSubmarine(float dtSec, BotView& view) {
    const PlayerManager& player = *PlayerManager::Instance();
    const Vec3 position = player.Object().Position();
    view.subX = position.x;
    view.subY = position.y;
    view.subSpeed = player.Speed();
    view.climbing = player.MovingUpward();
    const Collider* hull = player.Object().GetComponent<BoxCollider>();
    view.hullHalf = hull != nullptr ? hull->WorldHalfExtents() : Vec2{};
    view.controlsOn = player.subEnabled;
    view.shield = player.shieldActive;
    const float levelSpeed = LevelGenerator::Instance()->scrollSpeed * kForegroundUnitsPerSpeed;
    // The usual speed is refreshed only outside Extra Speed, so it keeps the last ordinary value
    // during the rush. The first frame of Extra Speed counts as 0 and later ones add their step
    // only while running: with steps of 0.02, the third frame reads 0.04.
    if (!player.inExtraSpeed) {
        extraSpeedSec_ = -1.0f;
        usualLevelSpeed_ = levelSpeed;
    } else {
        extraSpeedSec_ = extraSpeedSec_ < 0.0f
                             ? 0.0f
                             : extraSpeedSec_ + (view.state == ScreenState::Running ? dtSec : 0.0f);
    }
    view.extraSpeedLeftSec = extraSpeedSec_ < 0.0f ? 0.0f : std::max(kExtraSpeedSec - extraSpeedSec_, 0.0f);
    view.usualLevelSpeed = usualLevelSpeed_;
    // Depth counts downwards, so the least depth is the upper limit in world y.
    view.top = player.minDepth;
    view.bottom = player.maxDepth;
    view.acceleration = player.maxVerticalSpeed;
    view.edgeZone = player.depthEdge;
}

bool BotEyes::InSight(const BotView& view, Vec2 center, float halfX) {
    // With the right edge at 50, a thing of half width 2 comes into sight once its centre is below
    // 52. With the hull's rear at -23, it drops out when its centre reaches -25.
    return center.x - halfX < view.visibleRight && center.x + halfX > view.subX - view.hullHalf.x;
}

BotThing BotEyes::ThingOf(const Collider& collider, BotThing::Kind kind, float speedX) {
    BotThing thing;
    thing.kind = kind;
    thing.center = collider.WorldCenter();
    thing.half = collider.WorldHalfExtents();
    // A radius of 0 makes the pilot measure the separation from the box instead.
    thing.radius = collider.shape == ColliderShape::Circle ? collider.WorldRadius() : 0.0f;
    thing.speedX = speedX;
    return thing;
}

void BotEyes::LookAtObstacles(BotView& view) const {
    const float speed = LevelGenerator::Instance()->scrollSpeed * kForegroundUnitsPerSpeed;
    for (const Element& element : elements_) {
        if (!element.collider->IsLive()) {
            continue;
        }
        BotThing thing = ThingOf(*element.collider, element.kind, speed);
        // Lets the pilot's forecast switch from the present speed to the usual one at the moment
        // Extra Speed runs out.
        thing.withLevel = true;
        if (InSight(view, thing.center, thing.half.x)) {
            view.things.push_back(thing);
        }
    }
}

void BotEyes::LookAtPickups(BotView& view) const {
    for (const Pickup& pickup : pickups_) {
        if (!pickup.powerUp->canMove || !pickup.collider->IsLive()) {
            continue;
        }
        // Pickups travel at their own speed, so `withLevel` stays false and the forecast keeps
        // that speed throughout.
        const BotThing thing =
            ThingOf(*pickup.collider, BotThing::Kind::Pickup, pickup.powerUp->horizontalSpeed);
        if (InSight(view, thing.center, thing.half.x)) {
            view.things.push_back(thing);
        }
    }
}

void BotEyes::LookAtTorpedoes(float dtSec, BotView& view) {
    const bool playing = view.state == ScreenState::Running;
    for (Warning& warning : torpedoes_) {
        const Torpedo& torpedo = *warning.torpedo;
        if (torpedo.canMove && warning.body->IsLive()) {
            // Clearing the timer at launch makes this torpedo's next warning count from 0 again.
            warning.shownSec = -1.0f;
            const BotThing thing = ThingOf(*warning.body, BotThing::Kind::Hazard, torpedo.speed);
            if (InSight(view, thing.center, thing.half.x)) {
                view.things.push_back(thing);
            }
            continue;
        }
        if (!torpedo.indicator->ActiveInHierarchy()) {
            warning.shownSec = -1.0f;
            continue;
        }
        // The warning shows where the torpedo will cross; it sets out from its rest place, off the screen.
        warning.shownSec = warning.shownSec < 0.0f ? 0.0f : warning.shownSec + (playing ? dtSec : 0.0f);
        BotThing thing = ThingOf(*warning.body, BotThing::Kind::Hazard, 0.0f);
        // The body lends only its size here; x comes from the torpedo's rest place and y from the
        // indicator. There is no sight test, since a start beyond the right edge would fail it and
        // hide the warning from the pilot.
        thing.center = {torpedo.originalPos.x,
                        torpedo.indicator->GetComponent<TorpedoIndicator>()->originalPos};
        const float multiplier = LevelGenerator::Instance()->SpeedMultiplier();
        thing.speedX = torpedo.originalSpeed * (multiplier > 0.0f ? multiplier : 1.0f);
        // After 1.2 seconds of warning, 1.8 remain: the forecast holds the torpedo at its start
        // until then, and 2 seconds ahead it has moved for only 0.2.
        thing.startsInSec = std::max(kWarningSec - warning.shownSec, 0.0f);
        view.things.push_back(thing);
    }
}

} // namespace dw
