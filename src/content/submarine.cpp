#include "content/submarine.h"

#include "content/level_layout.h"
#include "content/scene_layers.h"
#include "content/shield_bubble.h"
#include "content/wave_dock.h"
#include "platform/collider.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "run/contact_relay.h"
#include "run/follow.h"
#include "run/player_manager.h"
#include "run/sonic_wave.h"

namespace dw {

namespace {

constexpr int kSubSorting = 20;
constexpr Vec2 kHullArt{10.0f, 4.4f};
constexpr Vec2 kHullBox{8.4f, 3.2f};
constexpr float kShieldRadius = 6.5f;
constexpr float kWaveWidth = 6.0f;
// Art tints: white shows the pictures as drawn; without a picture the shape
// is drawn flat in this colour.
constexpr Color kArtTint{1.0f, 1.0f, 1.0f, 1.0f};

ParticleEmitter& AddEmitter(Scene& scene, SceneObject& parent, const char* name, Vec3 position, Color color,
                            float radius, float durationSec, bool looping) {
    SceneObject& object = scene.CreateObject(name, "Untagged", &parent);
    object.SetLocalPosition(position, Motion::Teleport);
    auto& emitter = object.AddComponent<ParticleEmitter>();
    emitter.color = color;
    emitter.radius = radius;
    emitter.durationSec = durationSec;
    emitter.looping = looping;
    return emitter;
}

} // namespace

void BuildSubmarine(Scene& scene, PlayerManager& player) {
    SceneObject& sub = player.Object();

    auto& hull = sub.AddComponent<Renderer>();
    hull.texture = "submarine";
    hull.color = kArtTint;
    hull.size = kHullArt;
    hull.sortingOrder = kSubSorting;
    auto& hullCollider = sub.AddComponent<BoxCollider>(kHullBox);
    hullCollider.layer = SceneLayers::kPlayer;
    hullCollider.mask = SceneLayers::kHullMask;
    player.subTextures = {"submarine", "submarine_wrecked"};
    player.subMaterial = &hull;

    // The shield waits hidden and collapsed (its x scale near 0), its collider
    // off, until it is raised; the bubble grows and hides it.
    SceneObject& shield = scene.CreateObject("Shield", "Player", &sub);
    shield.SetLocalScale({0.01f, 1.0f, 0.01f});
    auto& shieldArt = shield.AddComponent<Renderer>();
    shieldArt.texture = "shield";
    shieldArt.color = Color{0.55f, 0.85f, 1.0f, 0.6f};
    shieldArt.shape = Shape::Ellipse;
    shieldArt.size = {kShieldRadius * 2.0f, kShieldRadius * 2.0f};
    shieldArt.sortingOrder = kSubSorting + 1;
    auto& shieldCollider = shield.AddComponent<CircleCollider>(kShieldRadius);
    shieldCollider.layer = SceneLayers::kPlayer;
    shieldCollider.mask = SceneLayers::kHullMask;
    shieldCollider.SetEnabled(false);
    // The shield's contacts are the submarine's.
    shield.AddComponent<ContactRelay>().receiver = &player;
    shield.SetActive(false);
    player.shield = &shield;
    player.shieldCollider = &shieldCollider;
    sub.AddComponent<ShieldBubble>().player = &player;

    player.bubbles = &AddEmitter(scene, sub, "Bubbles", {-5.8f, -0.4f, 0.0f}, Color{0.8f, 0.95f, 1.0f, 0.8f},
                                 1.4f, 1.0f, true);
    player.smoke = &AddEmitter(scene, sub, "Smoke", {0.5f, 1.8f, 0.0f}, Color{0.35f, 0.35f, 0.38f, 0.8f},
                               3.0f, 1.0f, true);
    player.smoke->SetEmission(false);
    player.reviveParticle =
        &AddEmitter(scene, sub, "ReviveParticle", {}, Color{0.5f, 1.0f, 0.9f, 1.0f}, 8.0f, 1.0f, false);

    ParticleEmitter& speedParticle = AddEmitter(scene, sub, "SpeedParticle", {-6.5f, 0.0f, 0.0f},
                                                Color{1.0f, 1.0f, 0.7f, 0.9f}, 2.0f, 1.0f, true);
    speedParticle.Play();
    speedParticle.Object().SetActive(false);
    player.speedParticle = &speedParticle.Object();

    // The trail runs behind the hull at its height (Follow keeps it 12 units to the left).
    SceneObject& trail = scene.CreateObject("SpeedTrail", "Untagged");
    trail.SetLocalPosition({sub.Position().x - Follow::kOffsetX, sub.Position().y, 0.1f}, Motion::Teleport);
    auto& trailArt = trail.AddComponent<Renderer>();
    trailArt.color = Color{0.7f, 0.95f, 1.0f, 0.45f};
    trailArt.size = {14.0f, 1.6f};
    trailArt.sortingOrder = kSubSorting - 1;
    trail.AddComponent<Follow>().target = &sub;
    trail.SetActive(false);
    player.speedTrail = &trail;

    // The wave rests just ahead of the submarine's nose, so it sweeps only what lies ahead.
    SceneObject& dock = scene.CreateObject("SonicWaveDock", "Untagged");
    auto& waveDock = dock.AddComponent<WaveDock>();
    waveDock.submarine = &sub;
    waveDock.ahead = kHullArt.x * 0.5f + kWaveWidth * 0.5f;
    SceneObject& wave = scene.CreateObject("SonicWave", "Untagged", &dock);
    wave.SetLocalPosition(SonicWave::kRestPosition, Motion::Teleport);
    auto& waveArt = wave.AddComponent<Renderer>();
    waveArt.color = Color{0.6f, 0.9f, 1.0f, 0.5f};
    waveArt.shape = Shape::Ellipse;
    waveArt.size = {kWaveWidth, 60.0f};
    waveArt.sortingOrder = kSubSorting - 1;
    // Tall enough to sweep the whole play area and to meet the groups' reset
    // triggers below it, where a spent wave goes back to rest.
    auto& waveCollider =
        wave.AddComponent<BoxCollider>(Vec2{kWaveWidth, 2.0f * (-LevelLayout::kTriggerY + 5.0f)});
    waveCollider.layer = SceneLayers::kPlayer;
    waveCollider.mask = LayerBit(SceneLayers::kObstacle) | LayerBit(SceneLayers::kTorpedo) |
                        LayerBit(SceneLayers::kLevelTrigger);
    wave.AddComponent<SonicWave>();
    wave.SetActive(false);
    player.sonicWave = &wave;
}

} // namespace dw
