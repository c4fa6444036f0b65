// A back end without window or GL, for tests and scenarios: the test sets the stage size, injects
// input through the Stage's input methods and steps frames with a clock it controls. Nothing is
// drawn; window requests are recorded so tests can check them.
#pragma once

#include "platform/Backend.h"
#include "platform/StageDisplayState.h"

namespace platform {

class HeadlessBackend : public Backend {
  public:
    HeadlessBackend(int width, int height) : size_{width, height} {}

    void attach(Stage& stage) override;
    void pumpEvents(Stage& stage) override;
    bool present(Stage&) override {
        ++frames_;
        return true;
    }
    void pace() override {}
    bool closeRequested() const override { return closeRequested_; }

    // In full screen these set what the window comes back to.
    void setWindowSize(int width, int height) override;
    Place windowPosition() const override { return place_; }
    void setWindowPosition(int x, int y) override;
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
    Size displayResolution() const override { return display_; }
    Size drawableSize() const override { return size_; }
    double screenDPI() const override { return dpi_; }
    bool supportsTouch() const override { return touch_; }
    int maxTextureSize() const override { return 0; }
    BitmapData capture(Stage& stage) override;
    void applyDisplayState(StageDisplayState state) override;

    // --- For tests ---
    // The next pumpEvents resizes the stage (as the window would after a resize).
    void setDrawableSize(int width, int height) { size_ = {width, height}; }
    void setDisplayResolution(int width, int height) { display_ = {width, height}; }
    // The window was moved on the desktop (as by the player).
    void moveWindow(int x, int y) { place_ = {x, y}; }
    void requestClose() { closeRequested_ = true; }
    // The screen density the back end answers (96 unless a test sets another).
    void setScreenDPI(double dpi) { dpi_ = dpi; }
    // Whether the back end answers that the device has a touch screen.
    void setSupportsTouch(bool touch) { touch_ = touch; }
    bool cursorVisible() const { return cursorVisible_; }
    void setHandCursor(bool hand) override { handCursor_ = hand; }
    bool handCursor() const { return handCursor_; }
    long frames() const { return frames_; }

  private:
    bool fullScreen() const;

    Stage* stage_ = nullptr;
    Size size_;
    Size display_{1920, 1080};
    double dpi_ = 96;
    Size windowedSize_;
    // Centred on the display, as the real window opens.
    Place place_{(1920 - 756) / 2, (1080 - 504) / 2};
    Place windowedPlace_;
    bool cursorVisible_ = true;
    bool handCursor_ = false;
    bool closeRequested_ = false;
    bool touch_ = false;
    long frames_ = 0;
};

} // namespace platform
