// A game controller: connected or removed, a button pressed or released, a stick or trigger moved.
#pragma once

#include <vector>

#include "platform/Event.h"

namespace platform {

class JoystickEvent : public Event {
  public:
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* HAT_MOVE = "hatMove";

    // Buttons and axes follow SDL's game controller layout (A, B, X, Y, back, guide, start,
    // left stick, right stick, shoulders, d-pad up/down/left/right; axes left x/y, right x/y,
    // triggers), so every pad reports the same numbers.
    explicit JoystickEvent(std::string type, int device = 0, int id = 0)
        : Event(std::move(type), false, false), device(device), id(id) {}

    int device = 0;
    // Button or axis number.
    int id = 0;
    // Axis values in [-1, 1] (triggers in [0, 1]); every axis of the controller on AXIS_MOVE.
    std::vector<double> axis;
    double x = 0;
    double y = 0;
};

} // namespace platform
