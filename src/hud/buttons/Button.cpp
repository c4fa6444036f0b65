// The touch button's pose, tint, fades and touch listeners.
#include "hud/buttons/Button.h"
#include "base/MainFlags.h"

#include "platform/Actuator.h"
#include "platform/Ease.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "platform/Tween.h"
#include "render/Animation.h"
#include "render/AnimatorQueue.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"

namespace {

// The frame's and the icon's colour multipliers in each state.
constexpr double FRAME_NORMAL = 1, FRAME_DISABLED = 0.8, FRAME_PULSE = 0.41;
constexpr double ICON_NORMAL[] = {0.37, 0.37, 0.38};
constexpr double ICON_DISABLED[] = {0.59, 0.59, 0.6};
// In the pulse the icon brightens (0.37 to 0.89) while the frame darkens (1 to 0.41), so the
// contrast between the two reverses.
constexpr double ICON_PULSE[] = {0.89, 0.89, 0.87};

// The getters and setters hold a raw pointer to the view, so the view has to outlive a tween built
// from them.
std::vector<platform::TweenProperty> rgb(SpritesheetView* v, double r, double g, double b) {
    return {platform::TweenProperty{
                "red", [v]() -> double { return v->red; }, [v](double x) { v->red = x; }, r, {}},
            platform::TweenProperty{
                "green", [v]() -> double { return v->green; }, [v](double x) { v->green = x; }, g, {}},
            platform::TweenProperty{
                "blue", [v]() -> double { return v->blue; }, [v](double x) { v->blue = x; }, b, {}}};
}

// Returns null when there is no view, as in a button made without an icon sheet; a caller that
// chains calls on the result has to test it first.
std::shared_ptr<platform::Actuator> tintView(const std::shared_ptr<DisplayListSpritesheetView>& d,
                                             double seconds, double r, double g, double b) {
    if (!d || !d->view) return nullptr;
    return platform::Tween::tween(d->view, seconds, rgb(d->view.get(), r, g, b));
}

void applyView(const std::shared_ptr<DisplayListSpritesheetView>& d, double r, double g, double b) {
    if (d && d->view) platform::Tween::apply(d->view, rgb(d->view.get(), r, g, b));
}

} // namespace

// Without an icon sheet, `button` and `icon` stay null and only the hit area and the prompt are
// made, so the drawing methods check both pointers. The hit area is filled at alpha 0, which keeps
// it unseen, and spans x 0 to 64 and y -8 to 72.
Button::Button(std::shared_ptr<Spritesheet> iconSheet, std::shared_ptr<platform::DisplayObject> promptClip) {
    hit = std::make_shared<platform::Shape>();
    addChild(hit);
    hit->graphics().beginFill(0x000000, 0);
    hit->graphics().drawRect(0, -8, 64, 80);
    container = std::make_shared<platform::Sprite>();
    addChild(container);
    container->setMouseChildren(false);
    container->setMouseEnabled(false);
    if (iconSheet) {
        button = std::make_shared<DisplayListSpritesheetView>(Spritesheets::get("Button"));
        container->addChild(button);
        icon = std::make_shared<DisplayListSpritesheetView>(std::move(iconSheet));
        container->addChild(icon);
    }
    set_prompt(std::move(promptClip));
    set_enabled(true);
    setMouseChildren(false);
    state = ButtonVisibilityState::Shown;
    listenForStage();
}

Button::~Button() {
    // The TOUCH_END listener sits on the stage and captures `this`; left in place, it could call
    // into a destroyed button.
    stopListening();
    // The tint tweens belong to the views, which go with the button.
}

// Arrival on the stage and the touch listeners take turns: onAddedToStage drops this token and
// adds the others, and onRemovedFromStage drops those and comes back here. A button can thus leave
// and return without listeners piling up.
void Button::listenForStage() {
    addedToken_ =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
}

// Does nothing for a button that never reached a stage, or on a second call, since the list is
// then empty and the stage pointer null.
void Button::stopListening() {
    for (auto& t : ownTokens_)
        removeEventListener(t);
    ownTokens_.clear();
    if (listenedStage_) listenedStage_->removeEventListener(stageEndToken_);
    listenedStage_ = nullptr;
    stageEndToken_ = {};
}

void Button::hide(std::optional<double> duration) {
    setProperties(duration, 0, false, ButtonVisibilityState::Hiding, ButtonVisibilityState::Hidden);
}

void Button::show(std::optional<double> duration) {
    setProperties(duration, 1, true, ButtonVisibilityState::Showing, ButtonVisibilityState::Shown);
}

// Without a duration the end state comes at once, even in the middle of a fade. With one, the
// state passes through `transit`: hide(0.5) on a shown button sets Hiding, then Hidden when the
// tween completes, and a show(0.5) in between turns it to Showing.
void Button::setProperties(std::optional<double> duration, double alpha, bool visible,
                           ButtonVisibilityState transit, ButtonVisibilityState target) {
    if (state == target) return;
    auto me = self();
    if (!duration) {
        // A fade still running would go on writing alpha over the value set next.
        if (me) platform::Tween::stop(me, {"alpha"}, false, false);
        setAlpha(alpha);
        setVisible(visible);
        state = target;
        return;
    }
    // Asking again for the fade under way leaves it running instead of restarting it. This test
    // has to follow the branch above, or a call without a duration could not cut that fade short.
    if (state == transit) return;
    state = transit;
    if (!me) {
        // Not shared yet (still being built): nothing can run a fade, so the end comes at once.
        setAlpha(alpha);
        setVisible(visible);
        state = target;
        return;
    }
    // A fade towards a visible alpha shows the button from its first step.
    if (visible) setVisible(true);
    // The completion callback holds the button weakly, so a fade does not keep it alive, and the
    // lock tells whether `this` still exists before the state is written.
    std::weak_ptr<platform::DisplayObject> weak = me;
    auto actuator = platform::Tween::tween(me, *duration, {tweenProperty("alpha", alpha)});
    actuator->onComplete([weak, this, target] {
        if (weak.lock()) state = target;
    });
    // A fade of no length is over at once; the tween engine never completes it.
    if (*duration <= 0) state = target;
}

bool Button::set_enabled(bool value) {
    if (value == enabled) return value;
    // Cleared before the redraw, so a button disabled under a finger plays its release instead of
    // staying pressed.
    down = false;
    enabled = value;
    drawAnimations(true);
    drawTint(true);
    return value;
}

bool Button::set_highlighted(bool value) {
    if (value == highlighted) return value;
    highlighted = value;
    drawTint(true);
    return value;
}

// A null value just takes the old prompt away. A new one is added last, above the frame and icon,
// takes no pointer input and is hidden on mobile.
std::shared_ptr<platform::DisplayObject> Button::set_prompt(std::shared_ptr<platform::DisplayObject> value) {
    if (value == prompt) return value;
    if (prompt) container->removeChild(prompt.get());
    if (value) {
        value->setMouseEnabled(false);
        if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(value.get()))
            c->setMouseChildren(false);
        value->setVisible(!MainFlags::mobile);
        container->addChild(value);
    }
    prompt = value;
    return value;
}

void Button::onAddedToStage(platform::Event&) {
    removeEventListener(addedToken_);
    addedToken_ = {};
    ownTokens_.push_back(addEventListener(platform::Event::REMOVED_FROM_STAGE,
                                          [this](platform::Event& e) { onRemovedFromStage(e); }));
    ownTokens_.push_back(
        addEventListener(platform::TouchEvent::TOUCH_BEGIN, [this](platform::Event& e) { onTouchBegin(e); }));
    ownTokens_.push_back(
        addEventListener(platform::TouchEvent::TOUCH_OVER, [this](platform::Event& e) { onTouchOver(e); }));
    ownTokens_.push_back(
        addEventListener(platform::TouchEvent::TOUCH_OUT, [this](platform::Event& e) { onTouchOut(e); }));
    // The end of a touch is heard on the stage because the finger may lift outside the button. The
    // stage is remembered so that the token is later removed from the same object.
    if ((listenedStage_ = stage()))
        stageEndToken_ = listenedStage_->addEventListener(platform::TouchEvent::TOUCH_END,
                                                          [this](platform::Event& e) { onTouchEnd(e); });
    // A touch that ended while the button was off the stage went unheard, so the flags start
    // afresh and the look is set without animation.
    down = false;
    over = false;
    hold("up");
    drawTint(false);
}

void Button::onRemovedFromStage(platform::Event&) {
    stopListening();
    listenForStage();
}

void Button::hold(const char* name) {
    for (auto* d : {button.get(), icon.get()})
        if (d && d->view) d->view->still(name);
}

void Button::onTouchBegin(platform::Event&) {
    if (!enabled) return;
    down = true;
    // Set here too, since the pressed look needs both flags and no TOUCH_OVER need have come
    // first.
    over = true;
    hold("down");
}

void Button::onTouchOver(platform::Event&) {
    if (!enabled) return;
    over = true;
    drawAnimations(true);
}

// `down` is kept, so a finger that slides off and back presses again: begin shows "down", out
// plays the release, over shows "down" once more, and the end of the touch releases it.
void Button::onTouchOut(platform::Event&) {
    if (!enabled) return;
    over = false;
    drawAnimations(true);
}

void Button::onTouchEnd(platform::Event&) {
    down = false;
    drawAnimations(true);
}

// The release plays only if the frame's current animation is "down"; otherwise, as when an idle
// button is redrawn, both views go straight to "up". The frame alone is asked, and the icon
// follows it.
void Button::drawAnimations(bool animate) {
    if (down && over) return hold("down");
    const bool releasing = animate && button && button->view && button->view->animator &&
                           button->view->animator->animation &&
                           button->view->animator->animation->name == "down";
    if (releasing) {
        for (auto* d : {button.get(), icon.get()})
            if (d && d->view) d->view->play("down_to_up")->still("up");
        return;
    }
    hold("up");
}

void Button::drawTint(bool animate) {
    const double t = animate ? 0.3 : 0;
    if (enabled && highlighted) {
        // The pulse swings between its starting tint and its target, so the normal tint is put in
        // place first; a button just enabled would otherwise start from the disabled 0.8. Each way
        // takes 0.4 seconds.
        applyView(button, FRAME_NORMAL, FRAME_NORMAL, FRAME_NORMAL);
        if (auto a = tintView(button, 0.4, FRAME_PULSE, FRAME_PULSE, FRAME_PULSE))
            a->reflect().repeat().ease(platform::ease::cubicOut);
        applyView(icon, ICON_NORMAL[0], ICON_NORMAL[1], ICON_NORMAL[2]);
        if (auto a = tintView(icon, 0.4, ICON_PULSE[0], ICON_PULSE[1], ICON_PULSE[2]))
            a->reflect().repeat().ease(platform::ease::cubicOut);
    } else if (enabled) {
        tintView(button, t, FRAME_NORMAL, FRAME_NORMAL, FRAME_NORMAL);
        tintView(icon, t, ICON_NORMAL[0], ICON_NORMAL[1], ICON_NORMAL[2]);
    } else {
        // Disabled wins over highlighted, but the highlight flag is kept, so enabling the button
        // again starts the pulse.
        tintView(button, t, FRAME_DISABLED, FRAME_DISABLED, FRAME_DISABLED);
        tintView(icon, t, ICON_DISABLED[0], ICON_DISABLED[1], ICON_DISABLED[2]);
    }
    if (prompt) platform::Tween::tween(prompt, t, {prompt->tintProperty(0x999999, enabled ? 0 : 0.9)});
}
