// Keeping the safe area in step with the stage.
#include "devices/SafeArea.h"

#include "platform/Event.h"
#include "platform/Stage.h"

namespace extension::safearea {

// Subtracts the insets from the stage's size and publishes the result as a new rectangle, once at
// init and again at each resize. The stage is held weakly, and without one its size counts as 0.
void SafeArea::init(const std::shared_ptr<platform::Stage>& s) {
    if (auto old = stage.lock()) old->removeEventListener(resizeToken_);
    stage = s;
    update();
    resizeToken_ = s->addEventListener(platform::Event::RESIZE, [](platform::Event& e) { onResize(e); });
}

void SafeArea::update() {
    const Insets insets = get_safeAreaInsets();
    paddingTop = insets.top;
    paddingBottom = insets.bottom;
    paddingLeft = insets.left;
    paddingRight = insets.right;
    auto s = stage.lock();
    const double w = s ? s->stageWidth() : 0;
    const double h = s ? s->stageHeight() : 0;
    // With a stage of 800 by 600 and insets of 20 left, 30 right and 10 top, the area would start
    // at (20, 10) and measure 750 by 590.
    safeArea = std::make_shared<const platform::Rectangle>(
        paddingLeft, paddingTop, w - paddingLeft - paddingRight, h - paddingTop - paddingBottom);
}

void SafeArea::onResize(platform::Event&) {
    update();
}

SafeArea::Insets SafeArea::get_safeAreaInsets() {
    return Insets{};
}

platform::Rectangle SafeArea::rectangleFor(const platform::Stage& s) {
    // Once an area exists it is returned as a copy, and the stage passed in is not consulted.
    if (auto area = safeArea) return *area;
    return platform::Rectangle(0, 0, s.stageWidth(), s.stageHeight());
}

void SafeArea::reset() {
    if (auto old = stage.lock()) old->removeEventListener(resizeToken_);
    resizeToken_ = {};
    stage.reset();
    paddingTop = paddingBottom = paddingLeft = paddingRight = 0;
    safeArea.reset();
}

} // namespace extension::safearea
