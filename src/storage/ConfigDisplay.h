// What the settings need of the window and of the two sound libraries, kept behind small
// interfaces so the settings work before (and without) the real window and sound system.
#pragma once

#include <functional>

#include "platform/StageDisplayState.h"

using platform::StageDisplayState;

class ConfigDisplay {
  public:
    virtual ~ConfigDisplay() = default;
    virtual void setDisplayState(StageDisplayState state) = 0;
    virtual int stageWidth() const = 0;
    virtual int stageHeight() const = 0;
    virtual void resizeWindow(int width, int height) = 0;
    // Calls `onResize` on every stage resize and `onFocusIn` whenever the window gains focus.
    virtual void listen(std::function<void()> onResize, std::function<void()> onFocusIn) = 0;
};
