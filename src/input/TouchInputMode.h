// The base of the modes that follow one finger from a recognised gesture until it lifts; the finger's
// point passes from mode to mode, so nothing of its state is lost at a hand-over.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "devices/TouchPoint.h"
#include "input/InputMode.h"
#include "platform/EventDispatcher.h"

class Entity;

class TouchInputMode : public InputMode {
  public:
    using InputMode::InputMode;

    std::shared_ptr<TouchPoint> touch;

    // A world that goes away mid-gesture leaves no listener behind on the finger's point.
    ~TouchInputMode() override { stopFollowing(); }

    // Stores the point (the same object, not a copy) and returns this mode for the hand-over.
    virtual TouchInputMode& with(std::shared_ptr<TouchPoint> point) {
        touch = std::move(point);
        return *this;
    }

  protected:
    // The pieces of a drawn preview fade to nothing over half a second, after `delay` seconds; the
    // first fade to finish runs `clear`. Pieces without a view cannot fade: `clear` runs at once.
    static void fadeOut(const std::vector<std::shared_ptr<Entity>>& pieces, double delay,
                        const std::function<void()>& clear);
    // Ends the fade of a piece where it is; its completion (the preview's clear) runs unless quietly.
    static void stopFade(const Entity& piece, bool quietly = false);

    // Follows the point's move and end events until stopFollowing.
    template <class Self> void follow(Self* self) {
        if (!touch) return;
        moveToken_ =
            touch->addEventListener("touchMove", [self](platform::Event& e) { self->onTouchMove(e); });
        endToken_ = touch->addEventListener("touchEnd", [self](platform::Event& e) { self->onTouchEnd(e); });
    }
    void stopFollowing() {
        if (touch) {
            touch->removeEventListener(moveToken_);
            touch->removeEventListener(endToken_);
        }
        moveToken_ = {};
        endToken_ = {};
        touch = nullptr;
    }

  private:
    platform::ListenerToken moveToken_;
    platform::ListenerToken endToken_;
};
