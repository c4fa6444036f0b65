// A mouse button or movement: position on the stage and on the target, buttons and modifiers.
#pragma once

#include "platform/Event.h"

namespace platform {

class DisplayObject;

class MouseEvent : public Event {
  public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    explicit MouseEvent(std::string type, double stageX = 0, double stageY = 0)
        : Event(std::move(type), true, false), stageX(stageX), stageY(stageY) {}

    double stageX = 0;
    double stageY = 0;
    // Position in the target's own coordinates.
    double localX = 0;
    double localY = 0;
    bool buttonDown = false;
    int delta = 0;
    bool altKey = false;
    bool ctrlKey = false;
    bool shiftKey = false;
    // For mouseOver and mouseOut, the display object the mouse came from or went to.
    DisplayObject* relatedObject = nullptr;
    // Made by the stage from a finger (the primary touch point acts as the mouse), not by a mouse.
    bool fromTouch = false;
};

} // namespace platform
