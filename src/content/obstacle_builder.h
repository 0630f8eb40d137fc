#pragma once

#include "content/obstacle_maps.h"
#include "platform/math.h"

#include <string>

namespace dw {

class Scene;
class SceneObject;

/// Turns an obstacle map into an obstacle group: a parked group object with
/// the `Obstacles` component, one element per coin, mine or laser emitter,
/// one element per vertical run of chain and per run of laser beam, and the
/// group's spawn and reset triggers.
class ObstacleBuilder {
  public:
    explicit ObstacleBuilder(Scene& scene) : scene_(scene) {}

    /// What is wrong with a map (its size or an unknown character); empty when it can be built.
    static std::string Check(const ObstacleMap& map);

    /// Builds the group at its park x. A map that fails Check is reported on
    /// the log and built without its unknown cells.
    SceneObject& Build(const ObstacleMap& map);

  private:
    void AddCoin(SceneObject& group, Vec3 position);
    void AddMine(SceneObject& group, const char* name, Vec3 position);
    /// A chain from `top` down to `bottom` (world units of the group's space).
    void AddChain(SceneObject& group, float x, float top, float bottom);
    /// A laser emitter ("Laser") in a cell.
    void AddEmitter(SceneObject& group, Vec3 position);
    /// One beam per run of '-' in a row and per run of '!' in a column.
    void AddBeams(SceneObject& group, const ObstacleMap& map);
    /// A beam ("LaserBeam") of `length` units centred on `centre`, across or `upright`.
    void AddBeam(SceneObject& group, Vec3 centre, float length, bool upright);
    void AddExplosion(SceneObject& element, float radius);
    void AddTrigger(SceneObject& group, const char* name, float x);

    Scene& scene_;
};

} // namespace dw
