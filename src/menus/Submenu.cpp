// The submenu's fan round its hub, its sizing and its way back to the parent.
#include "menus/Submenu.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "devices/SafeArea.h"
#include "platform/Stage.h"

namespace {
constexpr double pi = std::numbers::pi;
}

// The parent is kept as a plain pointer, so it must outlive the submenu. The draw() here places
// the hub before the first frame; options that a concrete class adds afterwards get their angle
// from a later draw().
Submenu::Submenu(Menu& parentMenu) : menu(&parentMenu) {
    // Once closed the submenu leaves its parent; a concrete submenu may keep it instead.
    onClosed = [this] {
        if (auto* p = parent()) p->removeChild(this);
    };
    draw();
}

// The resize listener captures this, so it must not outlast the object. The stage is held weakly
// because it may be gone first.
Submenu::~Submenu() {
    if (auto s = resizeStage_.lock()) s->removeEventListener(resizeToken_);
}

void Submenu::onAddedToStage(platform::Event& event) {
    Menu::onAddedToStage(event);
    platform::Stage* s = stage();
    if (s == nullptr) return;
    enterFrameToken_ =
        addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); });
    // The stage is remembered so the listener can still be taken off it later. The direct
    // onResize() call sizes the fan now instead of waiting for the window to change.
    resizeStage_ = s->self();
    resizeToken_ = s->addEventListener(platform::Event::RESIZE, [this](platform::Event& e) { onResize(&e); });
    onResize();
}

void Submenu::onRemovedFromStage(platform::Event& event) {
    Menu::onRemovedFromStage(event);
    removeEventListener(enterFrameToken_);
    enterFrameToken_ = {};
    if (auto s = resizeStage_.lock()) s->removeEventListener(resizeToken_);
    resizeToken_ = {};
}

// The tighter screen dimension decides the size. With scale and imageScale both 1, an area of 1512
// by 504 gives min(2, 1) * 72 * 0.8 = 57.6. Without a selected parent option the offset is left as
// it was.
void Submenu::onResize(platform::Event*) {
    if (!menu || !menu->selection) return;
    platform::Rectangle area;
    if (platform::Stage* s = stage())
        area = extension::safearea::SafeArea::rectangleFor(*s);
    else if (platform::Stage* s2 = listenedStage())
        area = extension::safearea::SafeArea::rectangleFor(*s2);
    const double s = menu->selection->scale;
    const double k = menu->selection->imageScale;
    set_offset(std::min(area.width / 756, area.height / 504) * (s * k * k * 72) * 0.8);
}

void Submenu::onEnterFrame(platform::Event&) {
    draw();
}

// The hub's own angle and the offset it inherited are added together, so a submenu opened from
// another submenu keeps fanning outwards in the combined direction.
void Submenu::draw() {
    if (!menu || !menu->selection) return;
    const Bubble& hub = *menu->selection;
    flipControls = hub.orientation.y > 0;
    setX(hub.large->x() * hub.scaleX());
    setY(hub.large->y() * hub.scaleY());
    const double angle = hub.get_angle() + hub.angleOffset;
    for (const auto& option : options)
        option->angleOffset = angle;
}

// The parent is asked to drop its submenu; this method does not close anything itself.
void Submenu::back() {
    if (menu) menu->set_submenu(nullptr);
}

// Neighbouring options are 56.25 degrees apart, and each step of rotationIndex turns the fan back
// by a quarter of that. Two options at index 0 sit at about -21 and 35 degrees, and at index 1 at
// about -35 and 21. These angles are relative to the hub, whose direction draw() supplies as
// angleOffset. Before the submenu has a parent the duration is 0 instead of 1.
void Submenu::layout(double) {
    const size_t n = options.size();
    const double duration = parent() ? 1.0 : 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double a =
            (static_cast<double>(i) - ((static_cast<double>(n) - 1) * 0.75 + rotationIndex * 0.5) * 0.5) *
            pi * 1.25 * 0.25;
        platform::Point direction(std::cos(a), std::sin(a));
        options[i]->rotateTo(direction, 0, duration);
    }
}

const std::vector<std::shared_ptr<Bubble>>& Submenu::set_options(std::vector<std::shared_ptr<Bubble>> value) {
    // The multipliers are set before the list is moved into the base class, after which it can no
    // longer be read here. No entry may be null.
    for (const auto& option : value) {
        option->xMultiplier = 1.4;
        option->yMultiplier = 1.0;
    }
    return Menu::set_options(std::move(value));
}
