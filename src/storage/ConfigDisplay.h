// What the settings need of the window and of the two sound libraries, kept behind small
// interfaces so the settings work before (and without) the real window and sound system.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/StageDisplayState.h"

using platform::StageDisplayState;

class ConfigDisplay {
  public:
    virtual ~ConfigDisplay() = default;
    virtual void setDisplayState(StageDisplayState state) = 0;
    virtual int stageWidth() const = 0;
    virtual int stageHeight() const = 0;
    virtual void resizeWindow(int width, int height) = 0;
    // The window's top left corner on the desktop, when there is a window to ask.
    virtual std::optional<std::pair<int, int>> windowPosition() const = 0;
    // Puts the window there, or back on a display when that place is on none.
    virtual void moveWindow(int x, int y) = 0;
    // Calls `onResize` on every stage resize, `onFocusIn` whenever the window gains focus and
    // `onMove` whenever the window moves.
    virtual void listen(std::function<void()> onResize, std::function<void()> onFocusIn,
                        std::function<void()> onMove) = 0;
};
