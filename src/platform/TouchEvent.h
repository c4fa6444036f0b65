// A finger touching, moving on or leaving the screen, identified by its touch point id.
#pragma once

#include "platform/Event.h"

namespace platform {

class TouchEvent : public Event {
  public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr const char* TOUCH_OVER = "touchOver";
    static constexpr const char* TOUCH_OUT = "touchOut";

    explicit TouchEvent(std::string type, int touchPointID = 0, double stageX = 0, double stageY = 0)
        : Event(std::move(type), true, false), touchPointID(touchPointID), stageX(stageX), stageY(stageY) {}

    int touchPointID = 0;
    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;
    bool isPrimaryTouchPoint = false;
};

} // namespace platform
