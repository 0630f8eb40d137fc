#include "interface/gui_manager.h"
#include "level/level_generator.h"
#include "level/power_up_main.h"
#include "level/torpedo_main.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "progress/mission_manager.h"
#include "run/player_manager.h"

#include <cstdint>

namespace dw {

Sequence LevelGenerator::MakeNamedSequence(std::string_view name, float argument) {
    if (name == "StopScrolling") {
        return StopScrolling(argument);
    }
    return {};
}

Sequence LevelGenerator::StopScrolling(float time) {
    canModifySpeed = false;
    slowingDown_ = true;
    const float startValue = scrollSpeed;
    scrollAtCrash = scrollSpeed;
    // A time of 0 or less (the name-started form takes any float) stops at once.
    float t = time > 0.0f ? 0.0f : 1.0f;
    const float rate = time > 0.0f ? 1.0f / time : 0.0f;
    do {
        t += GetScene().GetTime().DeltaTime() * rate;
        scrollSpeed = Lerp(startValue, 0.0f, t);
        co_await WaitEndOfFrame{};
    } while (t < 1.0f);

    canGenerate = false;
    paused = true;
    const std::int32_t wholeMetres = WholeMetres();
    GetScene().Events().Emit("levelStopped", {}, {}, wholeMetres);
    MissionManager::Instance()->SinkEvent(wholeMetres);

    co_await WaitSeconds{1.0};

    if (PlayerManager::Instance()->HasRevive()) {
        // On this component, so that ClearMap stops the prompt too.
        StartSequence(GUIManager::Instance()->ShowRevive(), "ShowRevive");
    } else {
        GUIManager::Instance()->ShowEnd();
    }
}

Sequence LevelGenerator::ScrollExplosion(ParticleEmitter* particle) {
    SceneObject& object = particle->Object();
    activeElements.push_back(&object);
    co_await PauseAwareWait(2.0, &paused);
    RemoveExplosion(object);
}

Sequence LevelGenerator::StartToGenerate(float waitTime, float /*obstacleWaitTime*/) {
    RandomizeObstacles();
    canGenerate = true;
    paused = false;
    GetScene().Events().Emit("levelStart");
    co_await PauseAwareWait(waitTime, &paused);
    GenerateFourthLayer(0);
}

void LevelGenerator::StartToGenerateOn(Component& owner, float waitTime, float obstacleWaitTime) {
    runStartOwner_ = &owner;
    owner.StartSequence(StartToGenerate(waitTime, obstacleWaitTime), "StartToGenerate");
}

Sequence LevelGenerator::GeneratePowerUp() {
    canGeneratePowerUp = false;
    const int seconds = GetScene().GetRandom().Range(10, 30);
    co_await PauseAwareWait(seconds, &paused);
    // A pickup placed while the level slows after a crash would drift at a fraction of its speed and
    // hold its pool slot for minutes after a revive.
    if (CanLaunch()) {
        powerUpMain->GeneratePowerUp(SpeedMultiplier());
    } else {
        GetScene().Events().Emit("pickupSkipped", {}, "stopping");
    }
    canGeneratePowerUp = true;
}

Sequence LevelGenerator::GenerateTorpedo() {
    canGenerateTorpedo = false;
    const int seconds = GetScene().GetRandom().Range(15, 35);
    co_await PauseAwareWait(seconds, &paused);
    const int r =
        distance < 1000.0f ? GetScene().GetRandom().Range(10, 30) : GetScene().GetRandom().Range(10, 40);
    const int count = r / 10;
    GetScene().Events().Emit("torpedoVolley", {}, {}, count);
    for (int i = 0; i < count; ++i) {
        // Like pickups, no torpedo sets out while the level slows after a crash.
        if (CanLaunch()) {
            torpedoMain->LaunchTorpedo();
        } else {
            GetScene().Events().Emit("torpedoSkipped", {}, "stopping");
        }
        co_await PauseAwareWait(1.0, &paused);
    }
    canGenerateTorpedo = true;
}

} // namespace dw
