// What the stage asks of the window behind it (the SDL window, or nothing when headless).
#pragma once

#include "platform/StageDisplayState.h"

namespace platform {

class StageHost {
  public:
    virtual ~StageHost() = default;
    // Switches full screen on or off; the size change arrives later as a resize.
    virtual void applyDisplayState(StageDisplayState state) = 0;
    // The pointing hand over a button, or the ordinary arrow.
    virtual void setHandCursor(bool hand) { (void)hand; }
};

} // namespace platform
