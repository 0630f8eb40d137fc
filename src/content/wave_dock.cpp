#include "content/wave_dock.h"

#include "platform/scene_object.h"
#include "run/sonic_wave.h"

namespace dw {

void WaveDock::SceneStart() {
    Follow();
}

void WaveDock::Tick(float /*dtSec*/) {
    Follow();
}

void WaveDock::Follow() {
    const float x = submarine->Position().x + ahead - SonicWave::kRestPosition.x;
    Vec3 position = Object().Position();
    if (position.x == x) {
        return;
    }
    // Only a new screen fit moves the submarine's x. Following it is not a
    // move through the level, and marking it as one every frame would cut
    // the wave's sweep short.
    position.x = x;
    Object().SetPosition(position, Motion::Teleport);
}

} // namespace dw
