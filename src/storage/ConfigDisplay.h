// What the settings need of the window, kept behind a small interface so the storage floor never
// reaches up into the shell: the shell connects it at start-up (Config::setDisplay), and the
// settings throw where they first need it when it is not connected. The window's place is the
// display layer's own: it keeps it through full screen and back, and the settings never store it.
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
