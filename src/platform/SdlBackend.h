// The real window on SDL2 with an OpenGL 2.1 compatibility context: input becomes stage events
// (browser-style key codes, mouse, touch, game controllers, focus, resize), the display list is
// drawn each frame, the swap waits for vsync and frames are shown on a steady beat of the frame rate
// without it.
// With cacheDrawing a frame draws only what changed since the last: where the window system can
// copy part of the back buffer to the window (GLX_MESA_copy_sub_buffer), which then keeps the frame
// drawn, only the changed boxes are drawn and shown; elsewhere a frame in which nothing changed is
// neither drawn nor shown, and any other is drawn whole.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/DisplayRenderer.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class SdlBackend : public Backend {
  public:
    // Opens the window; throws platform::Error when it or its GL context cannot be made.
    explicit SdlBackend(const WindowOptions& options);
    ~SdlBackend() override;

    void attach(Stage& stage) override;
    void pumpEvents(Stage& stage) override;
    bool present(Stage& stage) override;
    void pace() override;
    bool closeRequested() const override { return closeRequested_; }

    // In full screen these set what the window comes back to.
    void setWindowSize(int width, int height) override;
    Place windowPosition() const override;
    void setWindowPosition(int x, int y) override;
    void setCursorVisible(bool visible) override;
    Size displayResolution() const override;
    Size drawableSize() const override;
    double screenDPI() const override;
    bool supportsTouch() const override;
    int maxTextureSize() const override;
    BitmapData capture(Stage& stage) override;
    // What the window shows now, as the window system holds it, top row first (tests compare it
    // with a whole frame drawn afresh). Throws platform::Error for a window that is not on X11.
    BitmapData captureShown();
    void applyDisplayState(StageDisplayState state) override;
    void setHandCursor(bool hand) override;

    // The window's size in screen points (may differ from the drawable on high-density screens).
    Size windowSize() const;
    std::string title() const;
    // The X11 window id (0 on other window systems), for tools that send it input.
    unsigned long nativeWindowId() const;
    bool resizable() const;
    bool vsync() const { return vsync_; }
    // Whether frames are drawn in part, on a back buffer copied to the window box by box.
    bool drawsInPart() const;
    DisplayRenderer& renderer() { return renderer_; }

  private:
    bool fullScreen() const;
    std::vector<Rectangle> displayBounds() const;
    // Finishes the frame drawn, waits for its beat unless vsync does, and swaps.
    void swapOnBeat();
    // Waits until the time the frame is due on the screen; once a frame.
    void waitForBeat();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stage* stage_ = nullptr;
    DisplayRenderer renderer_;
    bool closeRequested_ = false;
    bool vsync_ = false;
    bool cacheDrawing_ = false;
    // The next frame is drawn and shown whole (the window lost its pixels, or a capture drew over
    // the back buffer).
    bool wholeNext_ = true;
    // The size of the last frame shown by copying boxes of the back buffer.
    Size shownSize_;
    double frameSeconds_ = 1.0 / 60;
    // When the frame being made is due on the screen (steady seconds; 0 before the first), and
    // whether it has waited for it.
    double beat_ = 0;
    bool waited_ = false;
    Size windowedSize_;
    Place windowedPlace_;
};

} // namespace platform
