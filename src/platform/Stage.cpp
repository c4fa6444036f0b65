// Stage input routing and the enter-frame broadcast.
#include "platform/Stage.h"

#include "platform/Clock.h"
#include "platform/FocusEvent.h"
#include "platform/KeyboardEvent.h"
#include "platform/MouseEvent.h"
#include "platform/Sprite.h"
#include "platform/TouchEvent.h"
#include "platform/Tween.h"

namespace platform {

Stage::Stage(int width, int height, std::uint32_t color)
    : width_(width), height_(height), color_(color & 0xFFFFFF) {
    stage_ = this;
    addEventListener(
        Event::ENTER_FRAME, [](Event&) { Tween::update(Clock::now()); }, false, 0);
}

Stage::~Stage() {
    // Children outliving the stage must not point at it.
    std::vector<DisplayObject*> stack;
    for (auto& c : *childList())
        stack.push_back(c.get());
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        o->stage_ = nullptr;
        if (auto* kids = o->childList())
            for (auto& c : *kids)
                stack.push_back(c.get());
    }
    for (auto& c : *childList())
        c->parent_ = nullptr;
}

void Stage::setDisplayState(StageDisplayState state) {
    if (host_)
        host_->applyDisplayState(state);
    else
        displayState_ = state;
}

std::shared_ptr<DisplayObject> Stage::focus() const {
    auto f = focus_.lock();
    return f && f->stage() == this ? f : nullptr;
}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& object) {
    focus_ = object;
}

namespace {

// Whether the point hits object or its subtree in a way that stops the search; `target` is the
// mouse target found, or null when the nearest interactive ancestor takes the hit. A disabled
// interactive object lets the pointer through to what lies below it.
bool hit(DisplayObject& object, const Point& stagePoint, DisplayObject*& target) {
    target = nullptr;
    if (!object.visible()) return false;
    auto* container = dynamic_cast<DisplayObjectContainer*>(&object);
    const bool childrenActive = container && container->mouseChildren();
    if (object.isInteractive() && !object.mouseEnabled() && !childrenActive) return false;
    if (auto* kids = object.childList()) {
        for (auto it = kids->rbegin(); it != kids->rend(); ++it) {
            DisplayObject* childTarget = nullptr;
            if (!hit(**it, stagePoint, childTarget)) continue;
            if (!childrenActive)
                target = &object;
            else if (childTarget)
                target = childTarget;
            else if (object.mouseEnabled())
                target = &object;
            else
                continue; // a shape inside a disabled container: look further down
            return true;
        }
    }
    Point local = object.globalToLocal(stagePoint);
    if (!object.hitContent(local.x, local.y, true)) return false;
    if (!object.isInteractive()) return true;
    if (!object.mouseEnabled()) return false;
    target = &object;
    return true;
}

} // namespace

DisplayObject* Stage::hitObject(double stageX, double stageY) {
    DisplayObject* target = nullptr;
    for (auto it = childList()->rbegin(); it != childList()->rend(); ++it)
        if (hit(**it, {stageX, stageY}, target)) break;
    return target ? target : this;
}

void Stage::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::keyDown(int keyCode, std::uint32_t charCode, bool alt, bool ctrl, bool shift, bool repeat) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, charCode);
    e.altKey = alt;
    e.ctrlKey = ctrl;
    e.shiftKey = shift;
    e.repeat = repeat;
    auto f = focus();
    if (f)
        f->dispatchEvent(e);
    else
        dispatchEvent(e);
}

void Stage::keyUp(int keyCode, std::uint32_t charCode, bool alt, bool ctrl, bool shift) {
    KeyboardEvent e(KeyboardEvent::KEY_UP, keyCode, charCode);
    e.altKey = alt;
    e.ctrlKey = ctrl;
    e.shiftKey = shift;
    auto f = focus();
    if (f)
        f->dispatchEvent(e);
    else
        dispatchEvent(e);
}

namespace {
// Set while the stage plays the primary finger's part as the mouse.
bool mouseFromTouch = false;

void sendMouse(DisplayObject* target, const std::string& type, double x, double y, bool down, bool alt,
               bool ctrl, bool shift, int delta = 0, DisplayObject* related = nullptr) {
    MouseEvent e(type, x, y);
    e.relatedObject = related;
    e.fromTouch = mouseFromTouch;
    Point local = target->globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    e.buttonDown = down;
    e.altKey = alt;
    e.ctrlKey = ctrl;
    e.shiftKey = shift;
    e.delta = delta;
    auto keep = target->self(); // the target may be removed by a listener
    target->dispatchEvent(e);
}
} // namespace

void Stage::mouseDown(double x, double y, int button, bool alt, bool ctrl, bool shift) {
    mouseX_ = x;
    mouseY_ = y;
    DisplayObject* target = hitObject(x, y);
    if (button == 0) {
        mouseDownTarget_ = target == this ? std::weak_ptr<DisplayObject>() : target->self();
        sendMouse(target, MouseEvent::MOUSE_DOWN, x, y, true, alt, ctrl, shift);
    } else if (button == 2) {
        sendMouse(target, MouseEvent::RIGHT_MOUSE_DOWN, x, y, true, alt, ctrl, shift);
    }
}

void Stage::mouseUp(double x, double y, int button, bool alt, bool ctrl, bool shift) {
    mouseX_ = x;
    mouseY_ = y;
    DisplayObject* target = hitObject(x, y);
    if (button == 2) {
        sendMouse(target, MouseEvent::RIGHT_MOUSE_UP, x, y, false, alt, ctrl, shift);
        return;
    }
    if (button != 0) return;
    auto pressed = mouseDownTarget_.lock();
    const bool sameTarget = target == this ? !pressed : pressed.get() == target;
    auto keep = target->self();
    sendMouse(target, MouseEvent::MOUSE_UP, x, y, false, alt, ctrl, shift);
    mouseDownTarget_.reset();
    // A click needs the press and the release on the same object, still on the stage.
    if (sameTarget && target->stage() == this)
        sendMouse(target, MouseEvent::CLICK, x, y, false, alt, ctrl, shift);
}

void Stage::mouseMove(double x, double y, bool buttonDown) {
    mouseX_ = x;
    mouseY_ = y;
    DisplayObject* target = hitObject(x, y);
    auto keep = target->self();
    // Entering a new object: the one left hears mouseOut, the new one mouseOver.
    auto previous = hoverTarget_.lock();
    const bool wasStage = hoverOnStage_;
    if (target == this ? !wasStage : previous.get() != target) {
        DisplayObject* left = nullptr;
        if (previous && previous->stage() == this)
            left = previous.get();
        else if (wasStage)
            left = this;
        if (left) sendMouse(left, MouseEvent::MOUSE_OUT, x, y, buttonDown, false, false, false, 0, target);
        hoverOnStage_ = target == this;
        hoverTarget_ = target == this ? std::weak_ptr<DisplayObject>() : target->self();
        sendMouse(target, MouseEvent::MOUSE_OVER, x, y, buttonDown, false, false, false, 0, left);
    }
    sendMouse(target, MouseEvent::MOUSE_MOVE, x, y, buttonDown, false, false, false);
    // The hand shows over a button: a sprite in button mode under the mouse, or one holding it.
    bool hand = false;
    for (DisplayObject* d = target; d && d != this && !hand; d = d->parent()) {
        auto* sprite = dynamic_cast<Sprite*>(d);
        hand = sprite && sprite->buttonMode && sprite->useHandCursor;
    }
    if (hand != handCursor_) {
        handCursor_ = hand;
        if (host_) host_->setHandCursor(hand);
    }
}

void Stage::mouseWheel(double x, double y, int delta) {
    sendMouse(hitObject(x, y), MouseEvent::MOUSE_WHEEL, x, y, false, false, false, false, delta);
}

void Stage::touch(const std::string& type, int touchPointID, double x, double y, bool primary) {
    DisplayObject* target = hitObject(x, y);
    TouchEvent e(type, touchPointID, x, y);
    Point local = target->globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    e.isPrimaryTouchPoint = primary;
    auto keep = target->self();
    // A finger that begins or moves onto another object: the one left hears touchOut, the new one
    // touchOver, before the begin or move itself.
    if (type != TouchEvent::TOUCH_END) {
        auto found = touchOver_.find(touchPointID);
        const bool known = found != touchOver_.end();
        auto previous = known ? found->second.lock() : nullptr;
        DisplayObject* before = known ? (previous ? previous.get() : this) : nullptr;
        if (before != target) {
            if (before && before->stage() == this)
                sendTouch(before, TouchEvent::TOUCH_OUT, touchPointID, x, y, primary);
            touchOver_[touchPointID] = target == this ? std::weak_ptr<DisplayObject>() : target->self();
            sendTouch(target, TouchEvent::TOUCH_OVER, touchPointID, x, y, primary);
        }
    }
    target->dispatchEvent(e);
    if (type == TouchEvent::TOUCH_END) touchOver_.erase(touchPointID);
    // The primary finger also acts as the mouse, as on any touch screen: a tap on a button is its
    // click, and menus that follow the mouse follow the finger.
    if (!primary) return;
    mouseFromTouch = true;
    if (type == TouchEvent::TOUCH_BEGIN) {
        mouseMove(x, y, false);
        mouseDown(x, y);
    } else if (type == TouchEvent::TOUCH_MOVE) {
        mouseMove(x, y, true);
    } else if (type == TouchEvent::TOUCH_END) {
        mouseUp(x, y);
    }
    mouseFromTouch = false;
}

void Stage::sendTouch(DisplayObject* target, const char* type, int touchPointID, double x, double y,
                      bool primary) {
    auto keep = target->self();
    TouchEvent e(type, touchPointID, x, y);
    Point local = target->globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    e.isPrimaryTouchPoint = primary;
    target->dispatchEvent(e);
}

void Stage::windowFocus(bool gained) {
    broadcast(gained ? Event::ACTIVATE : Event::DEACTIVATE);
    FocusEvent f(gained ? FocusEvent::FOCUS_IN : FocusEvent::FOCUS_OUT);
    dispatchEvent(f);
}

namespace {
void postOrder(const std::shared_ptr<DisplayObject>& object, const std::string& type,
               std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (auto* kids = object->childList())
        for (const auto& c : *kids)
            postOrder(c, type, out);
    if (object->hasEventListener(type)) out.push_back(object);
}
} // namespace

void Stage::broadcast(const std::string& type) {
    std::vector<std::shared_ptr<DisplayObject>> receivers;
    for (const auto& c : *childList())
        postOrder(c, type, receivers);
    for (const auto& o : receivers) {
        if (o->stage() != this) continue; // removed earlier in this broadcast
        Event e(type);
        o->dispatchAtTarget(e);
    }
    Event e(type);
    dispatchAtTarget(e);
}

void Stage::enterFrame() {
    broadcast(Event::ENTER_FRAME);
}

} // namespace platform
