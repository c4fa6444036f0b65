// The bubble's construction, stage handlers, open and close states, drawing, tint and angle.
#include "menus/Bubble.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/Fonts.h"
#include "base/Strings.h"
#include "hud/HUDServices.h"
#include "menus/BubbleSurroundings.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"

namespace {

// Metrics of the thought bubble's own font, for a bubble built before the shell names one.
const BubbleFont fallbackFont{"fonts/Mathlete-Skinny.otf", 48, -20, 20.0};

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. A value that moves through zero therefore steps evenly.
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

// The font the string table names for bubbles in the chosen language ("font_bubble"). Before the
// game has registered its fonts (a lone bubble in a test) the thought bubble's own metrics serve.
BubbleFont defaultFont() {
    if (Fonts::definitions.empty()) return fallbackFont;
    const FontDefinition& d = Fonts::get(Strings::get("font_bubble"));
    return BubbleFont{d.filename, d.size, d.leading, d.lineSize};
}

std::shared_ptr<DisplayListSpritesheetView> viewOf(const std::string& sheet) {
    return std::make_shared<DisplayListSpritesheetView>(Spritesheets::get(sheet));
}

// Shared by all bubbles and not owned: the object passed to useSurroundings() must stay alive
// until disconnect() or until another one takes its place.
BubbleSurroundings* connectedSurroundings = nullptr;

} // namespace

void Bubble::useSurroundings(BubbleSurroundings& surroundings) {
    connectedSurroundings = &surroundings;
}

bool Bubble::connected() {
    return connectedSurroundings != nullptr;
}

BubbleSurroundings& Bubble::surroundings() {
    if (!connectedSurroundings)
        throw platform::Error("Bubble: a bubble turned by itself before the game around it was connected");
    return *connectedSurroundings;
}

void Bubble::disconnect() {
    connectedSurroundings = nullptr;
}

Bubble::Bubble(std::optional<BubbleFont> fontDefinition) {
    HUDServices::requireMainThread("A bubble");
    if (fontDefinition)
        font = *fontDefinition;
    else
        font = defaultFont();

    try {
        format.font = platform::Assets::getFont(font.filename);
    } catch (const platform::Error& e) {
        // The text still shows, in the text field's own font.
        platform::log(std::string("Bubble font missing, using the default: ") + e.what());
    }
    format.size = font.size;
    format.color = 0xE4DFDF;
    format.align = platform::TextAlign::Center;
    format.leading = font.leading;

    label = std::make_shared<platform::TextField>();
    label->setDefaultTextFormat(format);
    label->embedFonts = true;
    label->selectable = false;
    label->setMultiline(false);
    label->setWordWrap(false);

    container = std::make_shared<platform::Sprite>();
    large = viewOf("LargeBubble");
    medium = viewOf("MediumBubble");
    small = viewOf("SmallBubble");

    // Later children lie on top, so the trail goes in first, then the large bubble, and the
    // content last.
    addChild(small);
    addChild(medium);
    addChild(large);
    addChild(container);
    container->addChild(label);

    // These three setters find the values the members already start with, so they neither tint nor
    // run a hook. That is why drawTint() is called by itself below.
    set_focused(false);
    set_selected(false);
    set_state(BubbleState::Closed);
    // Hidden before drawTint(), which then asks for a duration of 0 instead of a quarter-second
    // fade.
    setVisible(false);
    setMouseChildren(false);
    drawTint();

    addedToken_ =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
}

Bubble::~Bubble() {
    // The stage can outlive the bubble and its listeners capture a plain this, so they have to go
    // before the bubble does. A lock that fails means the stage went first.
    if (auto s = listenedStage_.lock()) {
        s->removeEventListener(frameToken_);
        s->removeEventListener(resizeToken_);
    }
    platform::Tween::stop(closingTimer, false, false);
}

// --- Stage ----------------------------------------------------------------------------------

void Bubble::onAddedToStage(platform::Event&) {
    // Swapped with the removal listener: while on a stage the bubble waits only for its removal,
    // and onRemovedFromStage() arms this one again. Frame and resize listeners are thus registered
    // once per stay.
    removeEventListener(addedToken_);
    addedToken_ = {};
    platform::Stage* s = stage();
    if (s == nullptr) return;
    listenedStage_ = s->self();
    frameToken_ = s->addEventListener(
        platform::Event::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); }, false, -1);
    removedToken_ = addEventListener(platform::Event::REMOVED_FROM_STAGE,
                                     [this](platform::Event& e) { onRemovedFromStage(e); });
    resizeToken_ = s->addEventListener(platform::Event::RESIZE, [this](platform::Event& e) { onResize(&e); });
    // Sets the scale at once, since draw() and the placement search divide by it before a resize
    // event need ever come.
    onResize();
}

void Bubble::onRemovedFromStage(platform::Event&) {
    addedToken_ =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
    // Uses the stage remembered when the listeners were added, as the tokens belong to that one.
    if (auto s = listenedStage_.lock()) {
        s->removeEventListener(frameToken_);
        s->removeEventListener(resizeToken_);
    }
    listenedStage_.reset();
    frameToken_ = {};
    resizeToken_ = {};
    removeEventListener(removedToken_);
    removedToken_ = {};
}

void Bubble::onResize(platform::Event*) {
    platform::Stage* s = stage();
    if (s == nullptr) return;
    const platform::Rectangle area = HUDServices::safeAreaOf(*s);
    // The tighter side decides: a safe area of 1512 by 504 gives min(2, 1) * 0.8 = 0.8, so the
    // bubble keeps its proportions.
    const double k = std::min(area.width / DESIGN_WIDTH, area.height / DESIGN_HEIGHT) * 0.8;
    // A safe area of no size (a minimised window) keeps the last scale: the drawing and the
    // placement divide by it.
    if (!std::isfinite(k) || k <= 0) return;
    setScaleX(k);
    setScaleY(k);
}

void Bubble::onEnterFrame(platform::Event&) {
    if (!visible()) return;
    // A closing bubble keeps its angle while it shrinks but is still drawn below.
    if (autoOrient && (state == BubbleState::Opening || state == BubbleState::Open)) {
        if (oriented) {
            orient();
        } else {
            // The first frame after opening starts the search from the angle the owner gave. Later
            // frames go on from the last target, so the bubble does not keep returning to its
            // first angle.
            targetAngle = get_angle();
            orient();
            oriented = true;
        }
    }
    draw();
}

// --- Opening and closing --------------------------------------------------------------------

platform::TweenProperty Bubble::radiusProperty(double end) {
    return platform::TweenProperty{
        "radius", [this] { return radius; }, [this](double v) { radius = v; }, end, {}};
}

namespace {
std::shared_ptr<platform::DisplayObject> sharedSelf(platform::DisplayObject& object) {
    // Tweens and delayed callbacks need shared ownership to name the bubble or to notice that it
    // is gone. A bubble on the stack or in a unique_ptr has none, hence the throw.
    auto me = object.self();
    if (!me) throw platform::Error("A bubble must be held by a shared_ptr to open, close or turn");
    return me;
}
} // namespace

void Bubble::call(Callback callback) {
    if (callback) callback();
}

void Bubble::open(Callback callback) {
    if (deferred([this, callback] { open(callback); })) return;
    auto me = sharedSelf(*this);
    std::weak_ptr<platform::DisplayObject> weak = me;
    // close() measures the bubble's minimum time on screen from here.
    openedAt = platform::Clock::now();
    oriented = false;
    radius = 0;
    set_state(BubbleState::Opening);
    setVisible(true);
    // Calls off a close that is still waiting for its timer; otherwise it would shut the bubble
    // just reopened.
    set_closingTimer(nullptr);
    auto tween = platform::Tween::tween(me, 0.3, {radiusProperty(1)});
    // The lambda captures a plain this, so the weak pointer is checked before the bubble is
    // touched.
    tween->ease(platform::ease::cubicOut).onComplete([this, weak, callback] {
        if (weak.lock()) __open(callback);
    });
    set_radiusTween(tween);
    // Applies the radius of 0 right away, so the bubble does not show at its former size until the
    // next frame.
    draw();
}

void Bubble::__open(Callback callback) {
    set_state(BubbleState::Open);
    if (callback) callback();
}

void Bubble::close(bool immediately, Callback callback) {
    if (deferred([this, immediately, callback] { close(immediately, callback); })) return;
    // On a hidden bubble nothing happens and the callback is not run. The same holds below for a
    // second unhurried close while the bubble is already shrinking.
    if (!visible()) return;
    if (immediately) {
        __close(callback);
        return;
    }
    if (state == BubbleState::Closing) return;
    std::weak_ptr<platform::DisplayObject> weak = sharedSelf(*this);
    // A bubble stays for at least one second after opening: opened at 10.0 and closed at 10.4 it
    // waits 0.6 seconds, and closed at 12.0 the negative wait becomes 0. The state does not change
    // while it waits, so another close() replaces the timer and its callback.
    auto timer = platform::Tween::timer(std::max(0.0, openedAt + 1 - platform::Clock::now()));
    timer->onComplete([this, weak, callback] {
        if (weak.lock()) __close(callback);
    });
    set_closingTimer(timer);
}

void Bubble::__close(Callback callback) {
    auto me = sharedSelf(*this);
    std::weak_ptr<platform::DisplayObject> weak = me;
    set_closingTimer(nullptr);
    // Shrinking takes time in proportion to the size reached: from full size 0.3 seconds, from a
    // half-open radius of 0.5 only 0.15.
    const double duration = radius * 0.3;
    if (duration <= 0) {
        // Already shrunk to nothing: a tween of no length would never complete and leave the
        // bubble closing (and visible) for good.
        set_radiusTween(nullptr);
        // Passes through Closing even with nothing left to shrink, so onClosing still runs before
        // onClosed.
        set_state(BubbleState::Closing);
        hide(callback);
        return;
    }
    auto tween = platform::Tween::tween(me, duration, {radiusProperty(0)}, false);
    tween->ease(platform::ease::cubicIn).onComplete([this, weak, callback] {
        if (weak.lock()) hide(callback);
    });
    set_radiusTween(tween);
    // Comes after the tween is stored, because the onClosing hook may call open(): its tween then
    // replaces the closing one rather than being replaced by it.
    set_state(BubbleState::Closing);
}

void Bubble::show(Callback callback) {
    if (deferred([this, callback] { show(callback); })) return;
    set_closingTimer(nullptr);
    // An opening or closing tween left running would go on changing the radius set below.
    set_radiusTween(nullptr);
    openedAt = platform::Clock::now();
    oriented = false;
    radius = 1;
    setVisible(true);
    // Goes straight to Open, so onOpening does not run. The callback runs even if the bubble was
    // open before, though onOpen then does not.
    __open(callback);
}

void Bubble::hide(Callback callback) {
    if (deferred([this, callback] { hide(callback); })) return;
    if (!visible()) return;
    set_closingTimer(nullptr);
    set_radiusTween(nullptr);
    // The order seen from outside is the onClosed hook first, then the hiding, then the callback.
    set_state(BubbleState::Closed);
    setVisible(false);
    if (callback) callback();
}

std::shared_ptr<platform::Actuator> Bubble::set_closingTimer(std::shared_ptr<platform::Actuator> value) {
    if (value != closingTimer) {
        // The old timer is stopped before its handle is lost, so at most one close is pending.
        // Passing the current timer again leaves it running.
        if (closingTimer) platform::Tween::stop(closingTimer, false, false);
        closingTimer = std::move(value);
    }
    return closingTimer;
}

std::shared_ptr<platform::Actuator> Bubble::set_radiusTween(std::shared_ptr<platform::Actuator> value) {
    if (value != radiusTween) {
        if (radiusTween) platform::Tween::stop(radiusTween, false, false);
        radiusTween = std::move(value);
    }
    return radiusTween;
}

BubbleState Bubble::set_state(BubbleState value) {
    if (value == state) return value;
    // Stored before the hook runs, so a hook that asks for the state or changes it again starts
    // from the new one.
    state = value;
    const Callback& hook = value == BubbleState::Closed    ? onClosed
                           : value == BubbleState::Closing ? onClosing
                           : value == BubbleState::Open    ? onOpen
                                                           : onOpening;
    if (hook) {
        // Works on a copy because a hook may assign a new function to its own slot, which would
        // destroy the one being run.
        Callback run = hook;
        run();
    }
    return value;
}

// --- Drawing --------------------------------------------------------------------------------

void Bubble::draw() {
    platform::Point u = orientation;
    if (angleOffset != 0) {
        const double c = std::cos(angleOffset), s = std::sin(angleOffset);
        u = {u.x * c - u.y * s, u.x * s + u.y * c};
    }
    platform::Point p = u;
    // At full radius, pointing right with no offset and both scales 1, p is (84, 0): the large
    // bubble sits at x = 126, the medium at 42 and the small at 25.2. Pointing straight up, the
    // stretch by 1.25 makes p.y -105.
    p.normalize(radius * 84);
    platform::Point q = p;
    p.y *= 1.25;
    // Dividing by the scale keeps the offset the same length in the parent's units however large
    // the bubble is drawn; the two multipliers then stretch it by axis.
    q.normalize(offset / scaleX());
    q.x *= xMultiplier;
    q.y *= yMultiplier;
    platform::Point r = p;
    // Larger art is pushed further out to leave room for the trail: a combined scale of 1.5 adds
    // 36 to the distance, and a scale of 1 adds nothing.
    r.normalize(r.length() + (scale * imageScale - 1) * 72);
    // One bob takes pi seconds. The angle shifts its phase, so bubbles pointing different ways do
    // not move in step.
    const double w = std::sin(2 * platform::Clock::now() + get_angle() + angleOffset);

    large->setX(q.x + 1.5 * r.x);
    // Rounds the height in the parent's units and takes off the fraction of the bubble's own y, so
    // the sum is whole: at y 10.25 a rounded 40 becomes 39.75, and together they make 50. Without
    // this the slow bob would leave the content between whole positions.
    large->setY((roundHalfUp((q.y + r.y + 6 * w) * scaleY()) - std::fmod(y(), 1.0)) / scaleY());
    large->setScaleX(radius * scale * imageScale);
    large->setScaleY(radius * scale * imageScale);
    medium->setX(q.x + 0.5 * p.x);
    medium->setY(q.y + 0.225 * p.y + 3 * w);
    medium->setScaleX(radius);
    medium->setScaleY(radius);
    small->setX(q.x + 0.3 * p.x);
    small->setY(q.y + 0.1 * p.y + 1.8 * w);
    small->setScaleX(radius);
    small->setScaleY(radius);
    // Turning back by the bubble's own rotation keeps the art upright.
    for (const auto& view : {small, medium, large})
        view->setRotation(-rotation());
    // The content takes over the large bubble's position, scale and rotation, so it bobs and
    // swells with it.
    container->setMatrix(large->matrix());

    // An invisible fill over the large bubble, so a press anywhere on it reaches the bubble.
    const platform::Rectangle hit = large->getBounds(this);
    platform::Graphics& g = graphics();
    g.clear();
    g.beginFill(0xFF00FF, 0);
    g.drawRect(hit.x, hit.y, hit.width, hit.height);
    g.endFill();
    layout();
}

void Bubble::tintView(const std::shared_ptr<DisplayListSpritesheetView>& holder, double r, double g, double b,
                      double duration) {
    const std::shared_ptr<SpritesheetView>& v = holder->view;
    if (!v) return;
    SpritesheetView* raw = v.get();
    // A pointer to member lets one helper build the accessors for all three colour channels.
    auto channel = [raw](const char* name, LookProperty<double> SpritesheetView::*field, double end) {
        return platform::TweenProperty{name,
                                       [raw, field]() -> double { return raw->*field; },
                                       [raw, field](double x) { raw->*field = x; },
                                       end,
                                       {}};
    };
    platform::Tween::tween(v, duration,
                           {channel("red", &SpritesheetView::red, r),
                            channel("green", &SpritesheetView::green, g),
                            channel("blue", &SpritesheetView::blue, b)});
}

void Bubble::drawTint() {
    const double duration = visible() ? 0.25 : 0;
    std::uint32_t content = 0xFFFFFF;
    double strength = 0;
    if (focused || selected) {
        // Focus wins over selection. Each colour byte is scaled to a fraction for the views: 0x8C
        // is 140, and 140 / 255 is about 0.55.
        const std::uint32_t colour = focused ? 0xFFFFFF : 0x8CB6D9;
        const double r = ((colour >> 16) & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0,
                     b = (colour & 0xFF) / 255.0;
        for (const auto& view : {large, medium, small})
            tintView(view, r, g, b, duration);
        content = focused ? 0x8CB6D9 : 0xFFFFFF;
        strength = 1;
    } else {
        // Neither focused nor selected: the bubbles go dark, and the strength of 0 leaves the
        // content in its own colours.
        for (const auto& view : {large, medium, small})
            tintView(view, 0.14, 0.15, 0.13, duration);
    }
    platform::Tween::tween(container, duration, {container->tintProperty(content, strength)});
}

bool Bubble::set_focused(bool value) {
    if (value != focused) {
        focused = value;
        drawTint();
    }
    return value;
}

bool Bubble::set_selected(bool value) {
    if (value != selected) {
        selected = value;
        drawTint();
    }
    return value;
}

// --- Angle ----------------------------------------------------------------------------------

double Bubble::get_angle() const {
    // The result lies between -pi and pi, so an angle set as 3.5 reads back as about -2.78. Code
    // that compares it with an unwrapped angle has to allow for that.
    return std::atan2(orientation.y, orientation.x);
}

double Bubble::set_angle(double value) {
    orientation = {std::cos(value), std::sin(value)};
    return value;
}

void Bubble::rotateTo(platform::Point& target, double hint, double duration) {
    if (duration == 0) {
        // A turn without duration takes the target as it is, length included; the timed turn below
        // normalises the caller's own point.
        orientation = target;
        return;
    }
    orientation.normalize(1);
    target.normalize(1);
    const platform::Point& o = orientation;
    // Cross product over dot product gives the signed shorter turn, between -pi and pi.
    double a = std::atan2(o.x * target.y - o.y * target.x, o.x * target.x + o.y * target.y);
    // A hint of the other sign asks for the long way: a turn of 0.5 with a hint of -1 becomes -(2
    // * pi - 0.5), about -5.78.
    if (hint != 0 && ((a >= 0) != (hint >= 0))) a = std::copysign(2 * std::numbers::pi - std::abs(a), hint);
    platform::TweenProperty angle{
        "angle", [this] { return get_angle(); }, [this](double v) { set_angle(v); }, get_angle() + a, {}};
    platform::Tween::tween(sharedSelf(*this), duration, {angle});
}
