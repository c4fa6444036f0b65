// Construction, layout, group fades and the gamepad switch of the HUD.
#include "hud/HUD.h"
#include "base/MainFlags.h"

#include <algorithm>
#include <cmath>

#include "hud/HUDServices.h"
#include "hud/TouchButtons.h"
#include "hud/prompts/Menu.h"
#include "hud/prompts/Reset.h"
#include "hud/prompts/Undo.h"
#include "platform/Error.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/DisplayObjectTools.h"

namespace {

// Builds the controls as touch buttons or prompts and lays out, fades and switches them. Changes
// of size, glyphs or form end in draw, which needs a stage and otherwise leaves layoutPending_ for
// the ADDED_TO_STAGE listener. Fades go through setProperties, where state decides whether a
// request starts anything. Menu, reset and undo sit in controls and fade with it, while skip is a
// child of the HUD itself. useTouchButtons has to run before touch buttons are first built.
double lastUsableScale = 1.0;
TouchButtons* connectedTouchButtons = nullptr;

std::shared_ptr<HUDElement> touchButton(const std::string& kind) {
    if (!connectedTouchButtons)
        throw platform::Error("HUD: the touch button " + kind +
                              " was wanted before touch buttons were connected");
    return connectedTouchButtons->make(kind);
}

} // namespace

HUD::HUD() {
    HUDServices::requireMainThread("The HUD");
    gamepad = false;
    controls = std::make_shared<platform::Sprite>();
    state = ControlsVisibilityState::Shown;
    // With oneButton the controls are still built, so the members are set, but the group stays off
    // the display list.
    if (!MainFlags::oneButton) addChild(controls);
    touch_ = MainFlags::touchscreen;
    if (touch_) {
        menu = touchButton("Menu");
        controls->addChild(menu);
        reset = touchButton("Reset");
        controls->addChild(reset);
        undo = touchButton("Undo");
        controls->addChild(undo);
        skip = touchButton("Skip");
        addChild(skip);
        skip->hide(std::nullopt);
    } else {
        menu = std::make_shared<prompts::Menu>();
        controls->addChild(menu);
        reset = std::make_shared<prompts::Reset>();
        controls->addChild(reset);
        undo = std::make_shared<prompts::Undo>();
        controls->addChild(undo);
    }
    // Makes up only for a draw that was asked for off the stage; construction itself requests
    // none.
    addedToken_ = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) {
        if (layoutPending_) draw();
    });
}

// The smaller ratio wins so the design size fits both ways: a safe area of 1512 by 756 gives
// min(2, 1.5) = 1.5. On mobile only density counts, 288 dpi giving 2 at debugScale 1.
double HUD::getScale(const platform::Stage& stage) {
    double s;
    if (MainFlags::mobile) {
        const double dpi = HUDServices::screenDPI();
        s = debugScale * dpi / 144;
    } else {
        const platform::Rectangle area = HUDServices::safeAreaOf(stage);
        s = std::min(area.width / DESIGN_WIDTH, area.height / DESIGN_HEIGHT);
    }
    if (std::isfinite(s) && s > 0) lastUsableScale = s;
    return lastUsableScale;
}

void HUD::resetStatics() {
    lastUsableScale = 1.0;
    debugScale = 1.0;
    connectedTouchButtons = nullptr;
}

void HUD::useTouchButtons(TouchButtons& buttons) {
    connectedTouchButtons = &buttons;
}

bool HUD::touchButtonsConnected() {
    return connectedTouchButtons != nullptr;
}

void HUD::hide(std::optional<double> duration) {
    if (deferred([this, duration] { hide(duration); })) return;
    // The group stops taking the pointer before the fade begins, not when it ends.
    controls->setMouseEnabled(false);
    setProperties(duration, 0, false, ControlsVisibilityState::Hiding, ControlsVisibilityState::Hidden);
}

void HUD::show(std::optional<double> duration) {
    if (deferred([this, duration] { show(duration); })) return;
    controls->setMouseEnabled(true);
    setProperties(duration, 1, true, ControlsVisibilityState::Showing, ControlsVisibilityState::Shown);
}

void HUD::setProperties(std::optional<double> duration, double alpha, bool visible,
                        ControlsVisibilityState transit, ControlsVisibilityState target) {
    if (state == target) return;
    // A zero duration counts as none: a tween of no length would never complete and would leave
    // the group in its transit state for good.
    if (!duration || *duration <= 0) {
        platform::Tween::apply(controls, {controls->tweenProperty("alpha", alpha)});
        controls->setVisible(visible);
        DisplayObjectTools::forceBitmapCacheRefresh(controls.get());
        state = target;
        return;
    }
    // A repeated request leaves the running fade alone, while the opposite one passes both checks
    // and starts its own.
    if (state == transit) return;
    state = transit;
    platform::DisplayObjectContainer* group = controls.get();
    // The tween may finish after this HUD is gone, so the completion touches `this` only if the
    // weak reference still locks.
    std::weak_ptr<platform::DisplayObject> weak = self();
    platform::Tween::tween(controls, *duration, {controls->tweenProperty("alpha", alpha)})
        ->onUpdate([group] { DisplayObjectTools::forceBitmapCacheRefresh(group); })
        .onComplete([this, weak, target] {
            if (weak.lock()) state = target;
        });
}

void HUD::onResize() {
    if (deferred([this] { onResize(); })) return;
    draw();
}

void HUD::draw() {
    platform::Stage* s = stage();
    if (s == nullptr) {
        layoutPending_ = true;
        return;
    }
    layoutPending_ = false;
    const double scale = getScale(*s);
    const platform::Rectangle area = HUDServices::safeAreaOf(*s);
    const double margin = 8 * scale;
    // The margin is a minimum distance from the stage edge, not added to the safe area: at scale 2
    // it is 16, so a safe left of 40 stays 40 and one of 0 becomes 16.
    const double left = std::max(area.left(), margin);
    const double top = std::max(area.top(), margin);
    const double right = std::min(area.right(), s->stageWidth() - margin);
    const double bottom = std::min(area.bottom(), s->stageHeight() - margin);

    for (const auto& control : {menu, undo, reset, skip}) {
        if (!control) continue;
        control->setScaleX(scale);
        control->setScaleY(scale);
    }

    if (touch_) {
        // Removes the panel that the prompt form may have drawn on the same group.
        controls->graphics().clear();
        auto place = [](const std::shared_ptr<HUDElement>& c, double x, double y) {
            if (!c) return;
            c->setX(x);
            c->setY(y);
        };
        place(menu, left, top);
        // At scale 1.5 with right at 1000, undo lands at 808 and reset at 904.
        place(undo, right - 128 * scale, top);
        place(reset, right - 64 * scale, top);
        place(skip, right - 64 * scale, bottom - 72 * scale);
        return;
    }

    // Rows of the panel in design pixels below the top; gamepad glyphs are taller than key names.
    const double rows[3] = {24, gamepad ? 59.0 : 54.0, gamepad ? 94.0 : 84.0};
    // The row advances only for a control that exists, so without a menu undo takes the first row.
    int row = 0;
    for (const auto& control : {menu, undo, reset}) {
        if (!control) continue;
        control->setX(left + 29 * scale);
        control->setY(top + rows[row++] * scale);
    }

    const double w = gamepad ? 136 : 160;
    // Without a menu the panel loses 30 (112 to 82) or 35 (122 to 87), exactly one row's spacing.
    const double h = menu ? (gamepad ? 122 : 112) : (gamepad ? 87 : 82);
    platform::Graphics& g = controls->graphics();
    g.clear();
    g.beginFill(0xE2E2E2, 0.8);
    g.drawRoundRect(left + margin, top + margin, w * scale, h * scale, margin, margin);
    g.endFill();
}

bool HUD::set_gamepad(bool value) {
    // Off the main thread the requested value is returned although the field changes only later.
    if (deferred([this, value] { set_gamepad(value); })) return value;
    if (gamepad == value) return gamepad;
    gamepad = value;
    if (!touch_) {
        for (const auto& control : {menu, reset, undo})
            if (control) control->set_gamepad(value);
    }
    draw();
    return gamepad;
}

bool HUD::set_touchscreen(bool value) {
    if (deferred([this, value] { set_touchscreen(value); })) return value;
    if (touch_ == value) return touch_;
    Form& keep = touch_ ? touchForm_ : promptForm_;
    keep = Form{menu, reset, undo, skip};
    Form& next = value ? touchForm_ : promptForm_;
    // A set undo marks a form as already made. Building comes before anything is detached, so if
    // touchButton throws, the current controls stay in place and touch_ is unchanged.
    if (!next.undo) {
        if (value) {
            next = Form{touchButton("Menu"), touchButton("Reset"), touchButton("Undo"), touchButton("Skip")};
        } else {
            next = Form{std::make_shared<prompts::Menu>(), std::make_shared<prompts::Reset>(),
                        std::make_shared<prompts::Undo>(), nullptr};
        }
    }
    // The parent is checked because a control may have been moved out of the group, and then it is
    // left where it is.
    for (const auto& control : {menu, reset, undo})
        if (control && control->parent() == controls.get()) controls->removeChild(control.get());
    if (skip && skip->parent() == this) removeChild(skip.get());
    const Form old = keep;
    touch_ = value;
    menu = next.menu;
    reset = next.reset;
    undo = next.undo;
    skip = next.skip;
    for (const auto& control : {menu, reset, undo}) {
        if (!control) continue;
        controls->addChild(control);
    }
    auto carry = [](const std::shared_ptr<HUDElement>& from, const std::shared_ptr<HUDElement>& to) {
        if (!from || !to) return;
        to->set_enabled(from->enabled);
        to->set_highlighted(from->highlighted);
    };
    carry(old.menu, menu);
    carry(old.reset, reset);
    carry(old.undo, undo);
    if (skip) {
        addChild(skip);
        // Skip starts hidden after every switch to touch, whatever it showed before.
        skip->hide(std::nullopt);
    }
    // Kept prompts miss gamepad changes made while touch was in use, so they get the current flag
    // before draw sizes the panel.
    if (!touch_)
        for (const auto& control : {menu, reset, undo})
            if (control) control->set_gamepad(gamepad);
    draw();
    return touch_;
}
