#include "level/power_up_main.h"

#include "platform/scene_object.h"

namespace dw {

void PowerUpMain::SetSonicBlastFirst() {
    sonicBlastFirst = true;
}

void PowerUpMain::DisableReviveGeneration() {
    canGenerateRevive = false;
}

void PowerUpMain::ResetAll() {
    sonicBlastFirst = false;
    canGenerateRevive = true;
    Object().Broadcast("ResetThis");
}

void PowerUpMain::PauseAll() {
    Object().Broadcast("Pause");
}

void PowerUpMain::ResumeAll() {
    Object().Broadcast("Resume");
}

} // namespace dw
