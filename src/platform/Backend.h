// What the frame loop needs of a window system: input, drawing and presenting, pacing, and the
// window controls the game uses. SdlBackend is the real window; HeadlessBackend has none.
#pragma once

#include <memory>

#include "platform/BitmapData.h"
#include "platform/StageHost.h"

namespace platform {

class Stage;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// A window's top left corner on the desktop, in screen points.
struct Place {
    int x = 0;
    int y = 0;
    bool operator==(const Place&) const = default;
};

class Backend : public StageHost {
  public:
    ~Backend() override = default;

    // Called once the stage exists: sizes it and links it as the window's host.
    virtual void attach(Stage& stage) = 0;
    // Delivers waiting input and window changes to the stage as events.
    virtual void pumpEvents(Stage& stage) = 0;
    // Draws the display list and shows it; false when the picture shown was already the frame's,
    // so nothing needed drawing.
    virtual bool present(Stage& stage) = 0;
    // Waits so frames come no faster than the frame rate.
    virtual void pace() = 0;
    // The user closed the window.
    virtual bool closeRequested() const = 0;

    virtual void setWindowSize(int width, int height) = 0;
    // Where the window is; full screen keeps the place it had as a window and goes back to it.
    virtual Place windowPosition() const = 0;
    // Moves the window, or centres it on the first display when the place would leave it on none
    // (keepOnDisplays). In full screen the place is kept for the return to a window.
    virtual void setWindowPosition(int x, int y) = 0;
    virtual void setCursorVisible(bool visible) = 0;
    // The whole display's resolution in pixels, not the window's.
    virtual Size displayResolution() const = 0;
    // The window's drawable area in pixels (the stage size).
    virtual Size drawableSize() const = 0;
    virtual double screenDPI() const = 0;
    virtual bool supportsTouch() const = 0;
    // Largest texture side the GL context takes (0 without GL).
    virtual int maxTextureSize() const = 0;
    // Draws the stage and reads the frame back, top row first. Throws platform::Error without GL.
    virtual BitmapData capture(Stage& stage) = 0;
};

} // namespace platform
