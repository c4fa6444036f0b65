// The palette button's press and hover looks, kept by its own mouse listeners.
#include "hud/buttons/MouseButton.h"

#include "platform/MouseEvent.h"
#include "platform/Stage.h"
#include "platform/Tween.h"

namespace {
// The window's background colour: a pressed or pointed-at button fades a little into it.
constexpr std::uint32_t BACKGROUND = 0xF0F0E7;
} // namespace

// The button is not yet shared here, so a draw during construction sets the look directly. Mouse
// listeners wait until it reaches a stage.
MouseButton::MouseButton() {
    buttonMode = true;
    down = false;
    set_enabled(true);
    setMouseChildren(false);
    over = false;
    useHandCursor = true;
    addedToken_ =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
}

MouseButton::~MouseButton() {
    // The stage's MOUSE_UP listener captures `this` and has to go before the button does.
    stopListening();
}

bool MouseButton::set_enabled(bool value) {
    if (value == enabled) return enabled;
    // With the press forgotten, the mouse release that follows is ignored by onMouseUp.
    down = false;
    enabled = value;
    setMouseEnabled(value);
    draw(0.3);
    return enabled;
}

void MouseButton::onAddedToStage(platform::Event&) {
    removeEventListener(addedToken_);
    addedToken_ = {};
    ownTokens_.push_back(addEventListener(platform::Event::REMOVED_FROM_STAGE,
                                          [this](platform::Event& e) { onRemovedFromStage(e); }));
    // Priority 100 runs this ahead of listeners of lower priority on the button, so the press is
    // recorded before they act.
    ownTokens_.push_back(addEventListener(
        platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onMouseDown(e); }, false, 100));
    ownTokens_.push_back(
        addEventListener(platform::MouseEvent::MOUSE_OVER, [this](platform::Event& e) { onMouseOver(e); }));
    ownTokens_.push_back(
        addEventListener(platform::MouseEvent::MOUSE_OUT, [this](platform::Event& e) { onMouseOut(e); }));
    // Listening on the stage catches a release outside the button, which would otherwise leave it
    // pressed.
    if ((listenedStage_ = stage()))
        stageUpToken_ = listenedStage_->addEventListener(platform::MouseEvent::MOUSE_UP,
                                                         [this](platform::Event& e) { onMouseUp(e); });
    draw(0);
}

void MouseButton::stopListening() {
    for (auto& t : ownTokens_)
        removeEventListener(t);
    ownTokens_.clear();
    if (listenedStage_) listenedStage_->removeEventListener(stageUpToken_);
    listenedStage_ = nullptr;
    stageUpToken_ = {};
}

void MouseButton::onRemovedFromStage(platform::Event&) {
    // Off the stage the button hears nothing; one put back is treated as new.
    stopListening();
    addedToken_ =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
}

void MouseButton::onMouseDown(platform::Event&) {
    down = true;
    draw(0.3);
}

void MouseButton::onMouseUp(platform::Event&) {
    // The stage reports releases that began elsewhere too; only a button that took the press
    // redraws.
    if (!down) return;
    down = false;
    draw(0.3);
}

void MouseButton::onMouseOver(platform::Event&) {
    over = true;
    draw(0.3);
}

// Leaving while pressed does not change the look, because draw tests `down` before `over`.
void MouseButton::onMouseOut(platform::Event&) {
    over = false;
    draw(0.3);
}

// The first matching state wins and strengths do not add up: pressed under the pointer gives 0.15,
// releasing there 0.075, and moving away 0. Disabled overrides both, with the full tint and half
// opacity.
void MouseButton::draw(double duration) {
    double strength = 0;
    double opacity = 1;
    if (!enabled) {
        strength = 1;
        opacity = 0.5;
    } else if (down) {
        strength = 0.15;
    } else if (over) {
        strength = 0.075;
    }
    auto me = self();
    if (!me) {
        // Not yet shared (inside the constructor): the look is set at once.
        auto tint = tintProperty(BACKGROUND, strength);
        // Writes the tint's final value through the property itself, as no tween can run on an
        // unshared object.
        tint.set(tint.end);
        setAlpha(opacity);
        return;
    }
    platform::Tween::tween(me, duration, {tintProperty(BACKGROUND, strength)});
    platform::Tween::tween(me, duration, {tweenProperty("alpha", opacity)});
}
