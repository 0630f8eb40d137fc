#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/sequence.h"
#include "platform/singleton.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dw {

class ParticleEmitter;
class PowerUpMain;
class Renderer;
class SceneObject;
class TorpedoMain;

/// Makes the level move: every frame it raises the speed with the distance,
/// scrolls every piece in `activeElements` leftwards at its layer's rate,
/// scrolls the sea floor, carries the hangar away at the start of a run and
/// counts the distance in metres. With speed factor s the far, middle and
/// near layers move at 12.5·s, 37.5·s and 100·s world units per second and the
/// distance grows by 25·s metres per second.
///
/// Idle pieces wait in their lists at their park x (far 100, middle 115, near
/// 125, obstacle groups 175); `LevelEdge` brings in successors and returns
/// pieces that have left the screen.
///
/// Running is (`canGenerate` true, `paused` false); halted is (false, true).
///
/// Run start: LevelManager starts the run's StartToGenerate through
/// StartToGenerateOn(*this, 1.25f, 0.0f), so that the sequence runs on
/// LevelManager's component and the next ClearMap (every Restart) still stops
/// it. A StartToGenerate started any other way on another component is not
/// stopped by ClearMap.
class LevelGenerator : public Component, public ManagerSingleton<LevelGenerator> {
  public:
    static constexpr float kParkSecondLayer = 100.0f;
    static constexpr float kParkThirdLayer = 115.0f;
    static constexpr float kParkFourthLayer = 125.0f;
    static constexpr float kParkObstacles = 175.0f;

    TorpedoMain* torpedoMain = nullptr;
    PowerUpMain* powerUpMain = nullptr;
    SceneObject* hangar = nullptr;
    /// Current speed factor of the level; every rate is a multiple of it.
    float scrollSpeed = 0.4f;
    /// Speed factor the ramp reaches at `maxScrollSpeedDist` (the ramp goes on rising past it).
    float maxScrollSpeed = 0.7f;
    /// Metres at which the ramp reaches `maxScrollSpeed`.
    float maxScrollSpeedDist = 1500.0f;
    /// Metres covered in the current run.
    float distance = 0.0f;
    /// The sea-floor strip; its texture offset scrolls with the level.
    Renderer* sand = nullptr;
    /// Idle obstacle groups.
    std::vector<SceneObject*> obstacles;
    /// Idle pieces of the far, middle and near background layers.
    std::vector<SceneObject*> secondLayer;
    std::vector<SceneObject*> thirdLayer;
    std::vector<SceneObject*> fourthLayer;
    /// Every object the scroller moves: active layer pieces, active obstacle groups, playing explosions.
    std::vector<SceneObject*> activeElements;

  private:
    Vec2 scrolling{};
    float defaultScroll = 0.0f;
    float scrollBackg = 0.0f;
    float scrollMiddle = 0.0f;
    float scrollForg = 0.0f;
    float scrollAtCrash = 0.0f;
    float hangarPos = 39.0f;
    bool canGeneratePowerUp = true;
    bool canGenerateTorpedo = true;

  public:
    /// The level scrolls and generates.
    bool canGenerate = false;
    /// The level is halted; the level's pause-aware waits count no time.
    bool paused = true;

  private:
    bool scrollHangar = true;
    bool canModifySpeed = true;

  public:
    void SceneStart() override;
    /// Starts the generation sequences while the level runs, scrolls the level and counts the distance.
    void Tick(float dtSec) override;
    /// Knows "StopScrolling" (argument: the slow-down time in seconds).
    Sequence MakeNamedSequence(std::string_view name, float argument) override;

    /// One frame of scrolling: speed ramp, layer rates, pieces, hangar, sea floor.
    void ScrollLevel();
    /// True while torpedoes and pickups may set out: the level runs and is not slowing after a crash.
    bool CanLaunch() const;
    /// Current speed relative to the speed at scene start (1 at the start of a run).
    float SpeedMultiplier() const;
    /// The distance in whole metres, held at the int limit however far the run goes.
    std::int32_t WholeMetres() const;

    /// The slow-down after a crash: the speed falls linearly to 0 in `time`
    /// seconds, then the level halts, the missions get the sink event, and 1 s
    /// later the revive prompt or the end screen comes up.
    Sequence StopScrolling(float time);
    /// After a revive: the level runs again at the speed it had when the slow-down began.
    void ContinueScrolling();
    /// Extra Speed begins: the ramp lets go of `scrollSpeed`.
    void ExtraSpeedEffect();
    /// Extra Speed ends: the ramp sets `scrollSpeed` again from the next frame.
    void ExtraSpeedOver();
    /// Halts the level and pauses every torpedo and pickup; running sequences only stop counting.
    void Pause();
    void Resume();
    /// Empties and resets the level for a new run; with `startToScroll` the
    /// level starts moving at once (retry), otherwise it stays halted (main menu).
    void Restart(bool startToScroll);
    /// Stops this component's sequences (and a run start noted by
    /// StartToGenerateOn), resets the pools and returns every active piece to its list.
    void ClearMap();
    /// Local x at which Restart puts the hangar back.
    void SetHangarPos(float pos);
    /// Lets an explosion object (tag "Particle") drift with the foreground.
    void AddExplosion(SceneObject& exp);
    /// Removes the first occurrence of `exp` from the scrolled objects; nothing when absent.
    void RemoveExplosion(SceneObject& exp);
    /// Scrolls the emitter's object with the foreground for 2 s of unpaused time.
    Sequence ScrollExplosion(ParticleEmitter* particle);
    /// Shuffles the obstacle groups and starts the level moving; after
    /// `waitTime` seconds of unpaused time the first near-layer piece enters.
    /// `obstacleWaitTime` has no effect.
    Sequence StartToGenerate(float waitTime, float obstacleWaitTime);
    /// Starts StartToGenerate on `owner` under the name "StartToGenerate" and
    /// notes the owner, so that the next ClearMap stops that sequence too.
    void StartToGenerateOn(Component& owner, float waitTime, float obstacleWaitTime);

    /// Waits 10 to 29 s of unpaused time, then places a pickup that drifts at
    /// the speed multiplier of that moment; re-arms even when nothing was placed.
    Sequence GeneratePowerUp();
    /// Waits 15 to 34 s of unpaused time, then launches a volley of 1-2 (from
    /// 1000 m on 1-3) torpedoes, 1 s of unpaused time apart.
    Sequence GenerateTorpedo();

    /// Brings in a random idle far-layer piece; `placeAtLoc` 1 puts it at local
    /// x 0, any other value leaves it at its park x. With no idle piece the
    /// spawn is skipped (one warning per list).
    void GenerateSecondLayer(int placeAtLoc);
    void GenerateThirdLayer(int placeAtLoc);
    void GenerateFourthLayer(int placeAtLoc);
    /// Brings in a random idle obstacle group from its park x with all its elements armed.
    void GenerateObstacles();
    /// Uniform shuffle of the idle obstacle groups' order.
    void RandomizeObstacles();
    /// Returns a piece that has left the screen to its list at its park x.
    void SleepPiece(SceneObject& go);

  private:
    struct IdleList {
        std::vector<SceneObject*>* list;
        std::string_view tag;
        std::string_view listName;
        bool* warned;
    };

    void GenerateLayer(IdleList idle, int placeAtLoc);
    /// Takes a random entry of an idle list and appends it to `activeElements`; nullptr when the list is
    /// empty.
    SceneObject* TakeRandomIdle(IdleList idle);
    /// The idle list and park x of a piece's tag; false for other tags.
    bool ListOfTag(std::string_view tag, std::vector<SceneObject*>*& list, float& parkX);
    /// Scroll rate of an active piece by its tag; none for tags that are not moved.
    std::optional<float> RateOfTag(std::string_view tag) const;

    Component* runStartOwner_ = nullptr;
    /// The slow-down after a crash runs (until a revive or the next reset).
    bool slowingDown_ = false;
    bool secondLayerWarned_ = false;
    bool thirdLayerWarned_ = false;
    bool fourthLayerWarned_ = false;
    bool obstaclesWarned_ = false;
};

} // namespace dw
