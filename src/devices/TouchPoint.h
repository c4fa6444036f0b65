// One finger that is down: its id and its last stage position plus an offset that lets a mode read
// the finger as lying on a nearby target instead.
#pragma once

#include <cstdint>

#include "platform/EventDispatcher.h"

class TouchPoint : public platform::EventDispatcher {
  public:
    explicit TouchPoint(int32_t id) : id(id) {}

    int32_t id = 0;
    double x = 0;
    double y = 0;
    double offsetX = 0;
    double offsetY = 0;

    // Moves the reported position at once by the change of offset; later events add the new one.
    virtual TouchPoint& offset(double nx, double ny) {
        x += nx - offsetX;
        y += ny - offsetY;
        offsetX = nx;
        offsetY = ny;
        return *this;
    }
};
