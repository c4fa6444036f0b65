// The touch hub: points per finger, re-dispatch on the hub then on the point, mouse emulation.
#include "devices/Touch.h"

#include "platform/MouseEvent.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"

using platform::MouseEvent;
using platform::TouchEvent;

// Keeps a TouchPoint for each finger that is down and passes touch events on, first to the hub's
// dispatcher, then to the point. onTouchBegin makes the point, passTouchEvent moves it and
// forwards the event, and onTouchEnd drops it. points finds a touch by id, while stack keeps the
// order in which fingers went down, the latest at the back. Emulated touches are fired at the
// mouse event's target and come back through the stage's touch listeners, so mouse emulation works
// only with those bound as well.
void Touch::init(const std::shared_ptr<platform::Stage>& stage, bool dev, bool mobile, bool touchScreen) {
    // Must come before the new stage is stored, because it removes the old listeners through the
    // old stage_.
    reset();
    stage_ = stage;
    devPlatform = dev;
    if (!stage_) return;
    if (dev) {
        bindTouchEventListeners();
        emulateTouchEventsWithMouse();
    } else if (mobile || touchScreen) {
        bindTouchEventListeners();
    }
}

void Touch::bindTouchEventListeners() {
    if (!stage_) return;
    tokens_.push_back(stage_->on<TouchEvent>(TouchEvent::TOUCH_BEGIN, onTouchBegin));
    tokens_.push_back(stage_->on<TouchEvent>(TouchEvent::TOUCH_END, onTouchEnd));
    for (const char* type : {TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_OUT, TouchEvent::TOUCH_OVER,
                             "touchRollOut", "touchRollOver"})
        tokens_.push_back(stage_->on<TouchEvent>(type, passTouchEvent));
}

void Touch::emulateTouchEventsWithMouse() {
    if (!stage_) return;
    tokens_.push_back(stage_->on<MouseEvent>(MouseEvent::MOUSE_DOWN, dispatchTouchEvent));
    // These three count only while the button is down: a mouse that merely hovers matches no
    // finger on the screen.
    for (const char* type : {MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_OVER})
        tokens_.push_back(stage_->on<MouseEvent>(type, dispatchTouchEventIfMouseDown));
    tokens_.push_back(stage_->on<MouseEvent>(MouseEvent::MOUSE_UP, dispatchTouchEvent));
}

std::shared_ptr<TouchPoint> Touch::get(int32_t id) {
    auto it = points.find(id);
    if (it == points.end()) return nullptr;
    it->second->offset(0, 0);
    return it->second;
}

int32_t Touch::getIndex(int32_t id) {
    // Index 0 is the touch that has been down longest.
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i]->id == id) return static_cast<int32_t>(i);
    return -1;
}

platform::ListenerToken Touch::addEventListener(const std::string& type,
                                                platform::ListenerFunction listener) {
    // Lets listeners be added without init. A later init calls reset, which replaces this
    // dispatcher, so listeners meant to last are added after init.
    if (!dispatcher) dispatcher = std::make_shared<platform::EventDispatcher>();
    return dispatcher->addEventListener(type, std::move(listener));
}

bool Touch::removeEventListener(platform::ListenerToken token) {
    return dispatcher && dispatcher->removeEventListener(token);
}

bool Touch::filtered(const TouchEvent& event) {
    return devPlatform && event.touchPointID != 0;
}

void Touch::onTouchBegin(TouchEvent& event) {
    if (filtered(event)) return;
    auto point = std::make_shared<TouchPoint>(event.touchPointID);
    points[event.touchPointID] = point;
    stack.push_back(point);
    // The point is registered first, because passTouchEvent drops events whose id is not in
    // points. Listeners of the begin can therefore already find it through get or get_latest.
    passTouchEvent(event);
}

void Touch::onTouchEnd(TouchEvent& event) {
    if (filtered(event)) return;
    const int32_t index = getIndex(event.touchPointID);
    // Leaves the stack before the listeners run, so when the last finger lifts, isDown() is
    // already false inside their end handlers.
    if (index >= 0) stack.erase(stack.begin() + index);
    passTouchEvent(event);
    // Comes last, since passTouchEvent looks the point up here; erased any earlier, the end event
    // would reach nobody.
    points.erase(event.touchPointID);
}

void Touch::passTouchEvent(TouchEvent& event) {
    if (filtered(event)) return;
    auto it = points.find(event.touchPointID);
    // Ignores a touch that never began here or has already ended, such as a late move.
    if (it == points.end()) return;
    // Held here: a listener may end the touch's life in the map while it runs.
    std::shared_ptr<TouchPoint> point = it->second;
    // Read before the dispatches below, which re-target the event.
    lastTarget = event.target();
    // The position is updated before any listener runs, so they all read the new one. With stageX
    // 120 and an offsetX of -20, x becomes 100.
    point->x = event.stageX + point->offsetX;
    point->y = event.stageY + point->offsetY;
    if (!dispatcher) dispatcher = std::make_shared<platform::EventDispatcher>();
    dispatcher->dispatchAtTarget(event);
    point->dispatchAtTarget(event);
}

void Touch::dispatchTouchEventIfMouseDown(MouseEvent& event) {
    if (event.buttonDown) dispatchTouchEvent(event);
}

void Touch::dispatchTouchEvent(MouseEvent& event) {
    // The stage's mouse part of a real finger: the finger itself arrives as a touch.
    if (event.fromTouch) return;
    auto type = touchEventType(event.type());
    // Mouse types without a touch counterpart end here.
    if (!type) return;
    // Touch 0 with no contact size, carrying what the mouse event says of itself.
    TouchEvent touch(*type, 0, event.stageX, event.stageY, event.bubbles(), event.cancelable());
    touch.localX = event.localX;
    touch.localY = event.localY;
    touch.relatedObject = event.relatedObject;
    touch.ctrlKey = event.ctrlKey;
    touch.altKey = event.altKey;
    touch.shiftKey = event.shiftKey;
    // Fired where the mouse event was, so it bubbles to the stage like the back end's own touches.
    platform::EventDispatcher* target = event.target();
    // An event that carries no target is fired at the stage itself, where the hub listens.
    if (!target) target = stage_.get();
    if (target) target->dispatchEvent(touch);
}

std::optional<std::string> Touch::touchEventType(const std::string& mouseType) {
    // A click becomes a tap, which passTouchEvent is not bound to in bindTouchEventListeners, so
    // the hub does not pass it on.
    if (mouseType == "click") return std::string("touchTap");
    if (mouseType == MouseEvent::MOUSE_DOWN) return std::string(TouchEvent::TOUCH_BEGIN);
    if (mouseType == MouseEvent::MOUSE_OUT) return std::string(TouchEvent::TOUCH_OUT);
    if (mouseType == MouseEvent::MOUSE_OVER) return std::string(TouchEvent::TOUCH_OVER);
    if (mouseType == MouseEvent::MOUSE_MOVE) return std::string(TouchEvent::TOUCH_MOVE);
    if (mouseType == MouseEvent::MOUSE_UP) return std::string(TouchEvent::TOUCH_END);
    return std::nullopt;
}

void Touch::reset() {
    if (stage_)
        for (auto& token : tokens_)
            stage_->removeEventListener(token);
    tokens_.clear();
    stage_.reset();
    // A new dispatcher rather than null, so the hub can take listeners straight away while the
    // earlier ones are no longer reached.
    dispatcher = std::make_shared<platform::EventDispatcher>();
    points.clear();
    stack.clear();
    devPlatform = false;
}
