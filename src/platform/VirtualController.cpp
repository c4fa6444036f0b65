// A software controller through SDL's virtual joysticks.
#include "platform/VirtualController.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Log.h"

namespace platform {

// Attaches a virtual joystick to SDL and feeds it button, axis and hat states through its own
// handle. The constructor takes a reference on SDL's joystick subsystem; index_ ends up negative
// unless attaching succeeded, which tells the destructor whether there is anything to undo.
// Without a handle the setters do nothing.
VirtualController::VirtualController(bool mapped) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    index_ = mapped ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 1)
                    : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16, 1);
    if (index_ < 0) {
        log(std::string("No virtual controller: ") + SDL_GetError());
        // The destructor returns early on a negative index, so the reference is given back here.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return;
    }
    // An open handle of our own, to set its controls; the back end opens its own when it arrives.
    joystick_ = SDL_JoystickOpen(index_);
}

VirtualController::~VirtualController() {
    if (index_ < 0) return;
    if (joystick_) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
    SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualController::button(int number, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), number, down ? 1 : 0);
}

void VirtualController::axis(int number, double value) {
    // Clamping first keeps the product within Sint16: 2.0 gives 32767, -0.5 gives -16383.
    const auto v = static_cast<Sint16>(std::clamp(value, -1.0, 1.0) * 32767);
    if (joystick_) SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), number, v);
}

void VirtualController::hat(int x, int y) {
    Uint8 v = SDL_HAT_CENTERED;
    // Only the signs count, and bits combine: (1, -1) gives right and up.
    if (x < 0) v |= SDL_HAT_LEFT;
    if (x > 0) v |= SDL_HAT_RIGHT;
    if (y < 0) v |= SDL_HAT_UP;
    if (y > 0) v |= SDL_HAT_DOWN;
    if (joystick_) SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(joystick_), 0, v);
}

} // namespace platform
