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

    // Buttons of a mapped controller: A 0, B 1, X 2, Y 3, left and right shoulder 4 and 5, left and
    // right stick click 6 and 7, start 8, back 9, guide 10, d-pad up, down, left, right 11-14, so
    // every pad reports the same numbers; a device without a mapping reports its own button numbers.
    // Axes of a mapped controller: left x/y, right x/y, triggers; x and y are always the left stick
    // (the first two axes of an unmapped device). HAT_MOVE: x and y are -1, 0 or 1, up is -1.
    explicit JoystickEvent(std::string type, int device = 0, int id = 0)
        : Event(std::move(type), false, false), device(device), id(id) {}

    int device = 0;
    // Button, axis or hat number.
    int id = 0;
    // Axis values in [-1, 1] (triggers in [0, 1]); every axis of the controller on AXIS_MOVE.
    std::vector<double> axis;
    double x = 0;
    double y = 0;
};

} // namespace platform
