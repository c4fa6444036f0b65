// Full-screen colour fades.
#include "render/Transition.h"

#include "platform/Stage.h"
#include "platform/Tween.h"

// Draws a 1 by 1 rectangle once and stretches it to the stage through its width and height, so a
// resize needs no redrawing. The fades tween alpha, and transition chains a fade-in, the caller's
// work and a fade-out. While on a stage it keeps a resize listener there, whose token and stage
// pointer are set and cleared together.
Transition::Transition(std::uint32_t color) {
    graphics().beginFill(color, 1);
    graphics().drawRect(0, 0, 1, 1);
    setAlpha(0);
    setVisible(false);
    // Kept for the transition's whole life: one added again after a resize must still cover the
    // whole stage.
    addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
    addEventListener(platform::Event::REMOVED_FROM_STAGE,
                     [this](platform::Event& e) { onRemovedFromStage(e); });
}

Transition::~Transition() {
    // The listener and the tweens can refer to this object by raw pointer, so both must end with
    // it.
    if (resizeStage_) resizeStage_->removeEventListener(resizeToken_);
    platform::Tween::stop(platform::TweenTarget::unowned(this), {}, false, false);
}

std::shared_ptr<platform::Actuator> Transition::fade(double duration, double alpha, platform::Ease ease,
                                                     Callback callback) {
    auto me = self();
    // Without a shared owner the tween gets an unowned target, which relies on the destructor to
    // stop it.
    platform::TweenTarget target = me ? platform::TweenTarget(me) : platform::TweenTarget::unowned(this);
    auto actuator = platform::Tween::tween(target, duration, {tweenProperty("alpha", alpha)});
    actuator->ease(ease);
    if (duration <= 0) {
        // The tween engine never completes a tween without duration; the caller's work must still
        // run, or what the fade was meant to hide would never happen.
        if (callback) callback();
    } else if (callback) {
        actuator->onComplete(std::move(callback));
    }
    return actuator;
}

std::shared_ptr<platform::Actuator> Transition::show(std::optional<double> duration, Callback callback) {
    return fade(duration.value_or(DEFAULT_TIME), 1, platform::ease::quadOut, std::move(callback));
}

std::shared_ptr<platform::Actuator> Transition::hide(std::optional<double> duration, Callback callback) {
    return fade(duration.value_or(DEFAULT_TIME), 0, platform::ease::quadIn, std::move(callback));
}

std::shared_ptr<platform::Actuator> Transition::transition(std::optional<double> duration,
                                                           Callback callback) {
    const double d = duration.value_or(DEFAULT_TIME);
    // The duration is resolved once so both halves match: 0.5 covers the screen after half a
    // second and clears it after one. At 0 or less, the callback and the fade-out both run before
    // this returns.
    return show(d, [this, d, callback = std::move(callback)] {
        if (callback) callback();
        hide(d);
    });
}

std::shared_ptr<platform::Actuator> Transition::animate(double duration, double alpha) {
    auto me = self();
    platform::TweenTarget target = me ? platform::TweenTarget(me) : platform::TweenTarget::unowned(this);
    return platform::Tween::tween(target, duration, {tweenProperty("alpha", alpha)});
}

void Transition::onAddedToStage(platform::Event& event) {
    // Drops any earlier registration first, so being added again cannot leave two resize
    // listeners.
    if (resizeStage_) resizeStage_->removeEventListener(resizeToken_);
    resizeStage_ = stage();
    if (!resizeStage_) return;
    resizeToken_ =
        resizeStage_->addEventListener(platform::Event::RESIZE, [this](platform::Event& e) { onResize(e); });
    // Sizes it at once, without waiting for the stage's next resize.
    onResize(event);
}

void Transition::onRemovedFromStage(platform::Event&) {
    if (resizeStage_) resizeStage_->removeEventListener(resizeToken_);
    resizeStage_ = nullptr;
    resizeToken_ = {};
}

void Transition::onResize(platform::Event&) {
    // Off the stage there is nothing to measure, so the last size stays.
    if (!resizeStage_) return;
    setWidth(resizeStage_->stageWidth());
    setHeight(resizeStage_->stageHeight());
}
