// The switch between the touch form and the key form of a desktop with a touch screen.
#include "shell/TouchScreenSwitch.h"

#include <exception>
#include <string>

#include "devices/Keys.h"
#include "devices/Touch.h"
#include "hud/HUD.h"
#include "input/Tutorial.h"
#include "overworld/Overworld.h"
#include "platform/KeyboardEvent.h"
#include "platform/Log.h"
#include "platform/TouchEvent.h"
#include "shell/Main.h"
#include "shell/Scene.h"

void TouchScreenSwitch::install() {
    reset();
    if (Main::mobile) return;
    installed_ = true;
    // Added before any input mode listens, so the form has changed before a touch or key is played.
    beginToken_ = Touch::addEventListener(platform::TouchEvent::TOUCH_BEGIN, [](platform::Event&) {
        // Only the garden and the dream change form; the layout editor keeps its mouse.
        if (std::dynamic_pointer_cast<Overworld>(Main::activeWorld)) set(true);
    });
    endToken_ = Touch::addEventListener(platform::TouchEvent::TOUCH_END, [](platform::Event&) {
        if (!Main::touchscreen) return;
        if (auto world = std::dynamic_pointer_cast<Overworld>(Main::activeWorld)) world->onTouchEnd();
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

void TouchScreenSwitch::reset() {
    if (installed_) {
        Touch::removeEventListener(beginToken_);
        Touch::removeEventListener(endToken_);
        Keys::removeEventListener(keyToken_);
    }
    installed_ = false;
    beginToken_ = {};
    endToken_ = {};
    keyToken_ = {};
}
