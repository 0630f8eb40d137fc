/*
 * Fills the two pools with ready-made objects resting right of the screen: one pickup for each
 * power-up kind and five torpedo rigs. The visible parts and colliders come first, then a
 * controlling component whose pointers lead back to the pool and out to those parts. Nothing is
 * launched here; the functions only build objects and set each pool's speed.
 */
#include "content/level_pools.h"

#include "content/level_layout.h"
#include "content/scene_layers.h"
#include "level/power_up.h"
#include "level/power_up_main.h"
#include "level/torpedo.h"
#include "level/torpedo_indicator.h"
#include "level/torpedo_main.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace dw {

namespace {

// Pickups and torpedo bodies share this order; trails go one below it and the warning indicator
// one above, so changing it moves them all together.
constexpr int kPickupSorting = 15;
constexpr float kPickupRadius = 2.2f;
/// Resting x of pickups and torpedo bodies: they enter from here, just right of the widest screen.
constexpr float kRestX = LevelLayout::kMaxHalfWidth + 12.0f;
/// Volleys have at most three torpedoes, and a crossing is over long before the
/// next volley; two spare torpedoes keep launches going when one is still in play.
constexpr int kTorpedoes = 5;
constexpr Vec2 kTorpedoArt{10.0f, 2.5f};
// Half a unit shorter than the art at each end and 0.35 units lower above and below, so the rim of
// the picture can graze something without a hit.
constexpr Vec2 kTorpedoBox{9.0f, 1.8f};

} // namespace

void BuildPickups(Scene& scene, PowerUpMain& pool) {
    // A little faster than the foreground, so that pickups swim towards the submarine.
    pool.horizontalSpeed = 48.0f;
    struct Pickup {
        const char* name;
        const char* art;
        Color trail;
    };
    // Name, picture and trail colour are all that differs here; the tag, size and layer are the
    // same for all four.
    const Pickup kPickups[] = {{"ExtraSpeed", "pickup_speed", Color{1.0f, 0.85f, 0.3f, 0.5f}},
                               {"Shield", "pickup_shield", Color{0.5f, 0.85f, 1.0f, 0.5f}},
                               {"SonicWave", "pickup_wave", Color{0.6f, 1.0f, 0.9f, 0.5f}},
                               {"Revive", "pickup_revive", Color{0.6f, 1.0f, 0.6f, 0.5f}}};
    for (const Pickup& kind : kPickups) {
        SceneObject& pickup = scene.CreateObject(kind.name, "PowerUps", &pool.Object());
        pickup.SetLocalPosition({kRestX, 0.0f, 0.0f}, Motion::Teleport);
        auto& art = pickup.AddComponent<Renderer>();
        art.texture = kind.art;
        art.shape = Shape::Ellipse;
        art.size = {kPickupRadius * 2.0f, kPickupRadius * 2.0f};
        art.sortingOrder = kPickupSorting;
        auto& collider = pickup.AddComponent<CircleCollider>(kPickupRadius);
        collider.layer = SceneLayers::kPickup;
        collider.mask = 0;

        SceneObject& trail = scene.CreateObject("Trail", "Untagged", &pickup);
        // The streak's centre lies 4.4 units to the right, behind a pickup that swims left. Being
        // 6 units long it spans 1.4 to 7.4, so its near end is tucked under the pickup, whose
        // radius is 2.2.
        trail.SetLocalPosition({kPickupRadius * 2.0f, 0.0f, 0.1f}, Motion::Teleport);
        auto& streak = trail.AddComponent<Renderer>();
        streak.color = kind.trail;
        streak.shape = Shape::Ellipse;
        streak.size = {6.0f, 1.6f};
        streak.sortingOrder = kPickupSorting - 1;

        auto& powerUp = pickup.AddComponent<PowerUp>();
        powerUp.parent = &pool;
        powerUp.trail = &trail;
    }
}

void BuildTorpedoes(Scene& scene, TorpedoMain& pool) {
    pool.movementSpeed = 72.0f;
    for (int i = 0; i < kTorpedoes; ++i) {
        SceneObject& root = scene.CreateObject("TorpedoRig", "Untagged", &pool.Object());

        SceneObject& body = scene.CreateObject("Torpedo", "Obstacles", &root);
        body.SetLocalPosition({kRestX, 0.0f, 0.0f}, Motion::Teleport);
        auto& art = body.AddComponent<Renderer>();
        art.texture = "torpedo";
        art.size = kTorpedoArt;
        art.sortingOrder = kPickupSorting;
        auto& collider = body.AddComponent<BoxCollider>(kTorpedoBox);
        collider.layer = SceneLayers::kTorpedo;
        collider.mask = 0;

        SceneObject& indicator = scene.CreateObject("TorpedoIndicator", "Untagged", &root);
        indicator.SetLocalPosition(Torpedo::kIndicatorRest, Motion::Teleport);
        auto& warning = indicator.AddComponent<Renderer>();
        warning.texture = "torpedo_indicator";
        warning.size = {5.0f, 5.0f};
        warning.sortingOrder = kPickupSorting + 1;
        indicator.AddComponent<TorpedoIndicator>();

        SceneObject& blast = scene.CreateObject("TorpedoExplosion", "Particle", &root);
        blast.SetLocalPosition({kRestX + 10.0f, 0.0f, 0.0f}, Motion::Teleport);
        auto& explosion = blast.AddComponent<ParticleEmitter>();
        explosion.durationSec = 1.0f;
        explosion.color = Color{1.0f, 0.5f, 0.15f, 1.0f};
        explosion.radius = 7.0f;

        // Set up last because it points at parts that must exist by now: the indicator and body as
        // objects, the explosion as its emitter component.
        auto& torpedo = root.AddComponent<Torpedo>();
        torpedo.parent = &pool;
        torpedo.indicator = &indicator;
        torpedo.torpedo = &body;
        torpedo.explosion = &explosion;
    }
}

} // namespace dw
