// The window-less back end.
#include "platform/HeadlessBackend.h"

#include "platform/Error.h"
#include "platform/Stage.h"
#include "platform/WindowPlacement.h"

namespace platform {

// Plays the part of a window by keeping its size and place as plain values. The stage must be
// attached first, because full-screen state is read from it; until then fullScreen() is false and
// applyDisplayState() does nothing. A changed size reaches the stage on the next pumpEvents().
void HeadlessBackend::attach(Stage& stage) {
    stage_ = &stage;
    stage.setHost(this);
    stage.resize(size_.width, size_.height);
}

void HeadlessBackend::pumpEvents(Stage& stage) {
    stage.resize(size_.width, size_.height);
}

bool HeadlessBackend::fullScreen() const {
    return stage_ && stage_->displayState() != StageDisplayState::NORMAL;
}

// The conditional picks which member is assigned: in full screen the new size is saved for later
// and size_ stays as it is.
void HeadlessBackend::setWindowSize(int width, int height) {
    (fullScreen() ? windowedSize_ : size_) = {width, height};
}

void HeadlessBackend::setWindowPosition(int x, int y) {
    const Size size = fullScreen() ? windowedSize_ : size_;
    const Rectangle kept = keepOnDisplays(Rectangle(x, y, size.width, size.height),
                                          {Rectangle(0, 0, display_.width, display_.height)});
    const Place place{static_cast<int>(kept.x), static_cast<int>(kept.y)};
    if (fullScreen()) {
        windowedPlace_ = place;
        return;
    }
    moveWindow(place.x, place.y);
}

void HeadlessBackend::applyDisplayState(StageDisplayState state) {
    if (!stage_) return;
    const bool full = state != StageDisplayState::NORMAL;
    // The stage still holds the old state here. Going from one full-screen state to another
    // matches neither branch, so the saved window size and place are not overwritten by the
    // display's.
    const bool wasFull = stage_->displayState() != StageDisplayState::NORMAL;
    // Like the real window: full screen takes the display's size, leaving it restores the window.
    if (full && !wasFull) {
        windowedSize_ = size_;
        windowedPlace_ = place_;
        size_ = display_;
        moveWindow(0, 0);
    } else if (!full && wasFull) {
        size_ = windowedSize_;
        moveWindow(windowedPlace_.x, windowedPlace_.y);
    }
    stage_->setDisplayStateApplied(state);
}

BitmapData HeadlessBackend::capture(Stage&) {
    throw Error("No frame to capture without a window");
}

} // namespace platform
