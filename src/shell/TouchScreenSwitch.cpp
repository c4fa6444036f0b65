// The switch between the touch form and the key form of a desktop with a touch screen.
#include "shell/TouchScreenSwitch.h"

#include <exception>
#include <string>

#include "devices/Keys.h"
#include "devices/Touch.h"
#include "hud/HUD.h"
#include "input/Tutorial.h"
#include "menus/Bubble.h"
#include "overworld/Overworld.h"
#include "platform/KeyboardEvent.h"
#include "platform/Log.h"
#include "platform/MouseEvent.h"
#include "platform/TouchEvent.h"
#include "shell/Main.h"
#include "shell/Scene.h"

void TouchScreenSwitch::install() {
    reset();
    installed_ = true;
    // A touch that ends during the ending is the world's in the touch form, on mobile platforms too.
    endToken_ = Touch::addEventListener(platform::TouchEvent::TOUCH_END, [](platform::Event& event) {
        if (!Main::touchscreen) return;
        auto world = std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
        if (!world) return;
        // The tour's light fades lie over the skip button and would take a tap meant for it while
        // it shows through them: a touch that ends on the shown button is its tap.
        auto hud = std::dynamic_pointer_cast<HUD>(Scene::hud);
        const auto& touch = static_cast<platform::TouchEvent&>(event);
        if (hud && hud->skip && hud->skip->visible() && hud->skip->stage() &&
            hud->skip->hitTestPoint(touch.stageX, touch.stageY, true)) {
            world->onSkipButtonTap();
            return;
        }
        world->onTouchEnd();
    });
    // The form of a mobile platform never changes.
    if (Main::mobile) return;
    // Added before any input mode listens, so the form has changed before a touch or key is played.
    beginToken_ = Touch::addEventListener(platform::TouchEvent::TOUCH_BEGIN, [](platform::Event&) {
        // Only the garden and the dream change form; the layout editor keeps its mouse.
        if (std::dynamic_pointer_cast<Overworld>(Main::activeWorld)) set(true);
    });
    keyToken_ =
        Keys::addEventListener(platform::KeyboardEvent::KEY_DOWN, [](platform::Event&) { set(false); });
}

void TouchScreenSwitch::set(bool touch) {
    if (Main::mobile || Main::touchscreen == touch) return;
    Main::touchscreen = touch;
    if (touch && !Tutorial::initialised) {
        // Without the hint pictures the touch form still plays; the hints just never show.
        try {
            Tutorial::init();
        } catch (const std::exception& error) {
            platform::log(std::string("Swipe hints: ") + error.what());
        }
    }
    if (auto hud = std::dynamic_pointer_cast<HUD>(Scene::hud)) hud->set_touchscreen(touch);
}

void TouchScreenSwitch::listenToBubble() {
    auto bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
    if (!bubble) return;
    if (auto old = bubble_.lock()) old->removeEventListener(bubbleToken_);
    bubble_ = bubble;
    Bubble* raw = bubble.get();
    bubbleToken_ = bubble->addEventListener(platform::MouseEvent::CLICK, [raw](platform::Event&) {
        if (Main::touchscreen) raw->close(true);
    });
}

void TouchScreenSwitch::reset() {
    if (auto bubble = bubble_.lock()) bubble->removeEventListener(bubbleToken_);
    bubble_.reset();
    bubbleToken_ = {};
    if (installed_) {
        if (beginToken_) Touch::removeEventListener(beginToken_);
        Touch::removeEventListener(endToken_);
        if (keyToken_) Keys::removeEventListener(keyToken_);
    }
    installed_ = false;
    beginToken_ = {};
    endToken_ = {};
    keyToken_ = {};
}
