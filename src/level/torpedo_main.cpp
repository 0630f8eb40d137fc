#include "level/torpedo_main.h"

#include "platform/scene_object.h"

namespace dw {

void TorpedoMain::ResetAll() {
    Object().Broadcast("ResetThis");
}

void TorpedoMain::PauseAll() {
    Object().Broadcast("Pause");
}

void TorpedoMain::ResumeAll() {
    Object().Broadcast("Resume");
}

} // namespace dw
