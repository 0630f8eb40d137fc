/*
 * Keeps a list of open controller handles in step with SDL's device events. The constructor starts
 * the controller subsystem, OnEvent adds and removes handles, and the destructor closes what is
 * left. If the subsystem does not start, the list simply stays empty unless device events arrive.
 */
#include "backend/desktop/gamepads.h"

#include "platform/log.h"

#include <algorithm>
#include <string>

namespace dw {

namespace {

std::string PadName(SDL_GameController* pad) {
    const char* name = SDL_GameControllerName(pad);
    return name != nullptr && *name != '\0' ? name : "unnamed gamepad";
}

} // namespace

Gamepads::Gamepads(Log& log) : log_(log) {
    // Positions, not labels: on every layout the south button climbs and the east one goes back.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log_.Warning(std::string("Gamepads: not available (") + SDL_GetError() +
                     "); keyboard, mouse and touch still play.");
        return;
    }
    started_ = true;
}

Gamepads::~Gamepads() {
    // The handles must be closed while the subsystem is still running, so this comes before the
    // quit.
    for (SDL_GameController* pad : pads_) {
        SDL_GameControllerClose(pad);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void Gamepads::OnEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // In an added event `which` is a device index, as the open call needs; in a removed event
        // it is an instance id.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (pad == nullptr) {
            log_.Warning(std::string("Gamepads: cannot open a gamepad (") + SDL_GetError() + ").");
            return;
        }
        // A pad already open (SDL may report one twice at start) keeps its one handle.
        if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
            // SDL counts opens and returns the same pointer for a second one, so this close only
            // takes back the extra count.
            SDL_GameControllerClose(pad);
            return;
        }
        pads_.push_back(pad);
        log_.Info("Gamepad connected: " + PadName(pad) + ".");
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto gone = std::find_if(pads_.begin(), pads_.end(), [&event](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which;
        });
        if (gone != pads_.end()) {
            // The name has to be read before the close, which ends the handle's life.
            log_.Info("Gamepad disconnected: " + PadName(*gone) + ".");
            SDL_GameControllerClose(*gone);
            pads_.erase(gone);
        }
    }
}

} // namespace dw
