#include "content/steady_play.h"

#include "level/level_generator.h"
#include "platform/scene.h"

namespace dw {

namespace {

/// Long soaks of the autoplayer peak at about 130 sequences at once, nearly all with frames of the
/// smallest size; this leaves room beyond that.
constexpr std::size_t kSequences = 256;
constexpr std::size_t kSmallFrameBytes = 128;
constexpr std::size_t kSmallFrames = 256;
constexpr std::size_t kLargerFrameBytes = 256;
constexpr std::size_t kLargerFrames = 16;
/// Explosions join the pieces in play, a few at a time.
constexpr std::size_t kExplosionsInPlay = 16;

} // namespace

void ReserveForSteadyPlay(Scene& scene) {
    scene.Sequences().Reserve(kSequences);
    scene.Frames().Reserve(kSmallFrameBytes, kSmallFrames);
    scene.Frames().Reserve(kLargerFrameBytes, kLargerFrames);
    LevelGenerator& level = *scene.FindComponent<LevelGenerator>();
    level.activeElements.reserve(level.activeElements.size() + level.secondLayer.size() +
                                 level.thirdLayer.size() + level.fourthLayer.size() + level.obstacles.size() +
                                 kExplosionsInPlay);
}

} // namespace dw
