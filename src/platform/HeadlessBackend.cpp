// The window-less back end.
#include "platform/HeadlessBackend.h"

#include "platform/Error.h"
#include "platform/Stage.h"

namespace platform {

void HeadlessBackend::attach(Stage& stage) {
    stage_ = &stage;
    stage.setHost(this);
    stage.resize(size_.width, size_.height);
}

void HeadlessBackend::pumpEvents(Stage& stage) {
    stage.resize(size_.width, size_.height);
}

void HeadlessBackend::setWindowSize(int width, int height) {
    size_ = {width, height};
}

void HeadlessBackend::applyDisplayState(StageDisplayState state) {
    if (!stage_) return;
    const bool full = state != StageDisplayState::NORMAL;
    const bool wasFull = stage_->displayState() != StageDisplayState::NORMAL;
    // Like the real window: full screen takes the display's size, leaving it restores the window.
    if (full && !wasFull) {
        windowedSize_ = size_;
        size_ = display_;
    } else if (!full && wasFull) {
        size_ = windowedSize_;
    }
    stage_->setDisplayStateApplied(state);
}

BitmapData HeadlessBackend::capture(Stage&) {
    throw Error("No frame to capture without a window");
}

} // namespace platform
