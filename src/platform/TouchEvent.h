// A finger touching, moving on or leaving the screen, identified by its touch point id.
#pragma once

#include "platform/Event.h"

namespace platform {

class DisplayObject;

class TouchEvent : public Event {
  public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr const char* TOUCH_OVER = "touchOver";
    static constexpr const char* TOUCH_OUT = "touchOut";

    explicit TouchEvent(std::string type, int touchPointID = 0, double stageX = 0, double stageY = 0,
                        bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), touchPointID(touchPointID), stageX(stageX),
          stageY(stageY) {}

    int touchPointID = 0;
    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;
    // The size of the contact, in stage pixels.
    double sizeX = 0;
    double sizeY = 0;
    bool isPrimaryTouchPoint = false;
    // For touchOver and touchOut, the display object the finger came from or went to.
    DisplayObject* relatedObject = nullptr;
    bool altKey = false;
    bool ctrlKey = false;
    bool shiftKey = false;
};

} // namespace platform
