// Sprite views in the display list.
#include "render/DisplayListSpritesheetView.h"

#include <algorithm>
#include <limits>

#include "platform/Stage.h"
#include "render/RenderTarget.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"
#include "render/ViewLayer.h"

// Wraps one sprite view and a renderer of its own as a display object. Being added to the stage
// hooks a listener on the stage's enter-frame event, which dispatches the update signal given to
// the view's animator; leaving the stage unhooks it. Drawing runs through the render callback,
// which copies this object's display state into a RenderTarget, while changes() puts the question
// of what changed to the same renderer.
DisplayListSpritesheetView::DisplayListSpritesheetView(std::shared_ptr<Spritesheet> sheet) {
    renderer = std::make_unique<Renderer>();
    view = std::make_shared<SpritesheetView>(std::move(sheet));
    update = std::make_unique<SignalThing>();
    view->animator->set_update(update.get());
    renderer->queue(std::make_shared<ViewList>(ViewList{view}));
    setRender([this](const platform::Rectangle& viewport) {
        RenderTarget target;
        target.visible = visible();
        target.alpha = renderAlpha();
        target.concatenatedMatrix = renderMatrix();
        target.concatenatedColorTransform = renderColorTransform();
        // With clip and frame the renderer can reuse the pieces it listed in changes() for the
        // same frame and skip those outside the clip.
        target.clip = renderClip();
        target.frame = renderFrame();
        renderer->render(target, viewport);
    });
    setChanges(this);
    addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { startTicking(e); });
    addEventListener(platform::Event::REMOVED_FROM_STAGE, [this](platform::Event& e) { stopTicking(e); });
}

DisplayListSpritesheetView::~DisplayListSpritesheetView() {
    // The stage's listener captures this, so it has to go before the object does.
    if (auto s = tickingStage_.lock()) s->removeEventListener(tickToken_);
    // The running action is registered on `update`, which goes with this object: take it off before
    // the signal is destroyed, in case the view is held elsewhere.
    if (view && view->animator) {
        view->animator->stop();
        view->animator->set_update(nullptr);
    }
}

void DisplayListSpritesheetView::startTicking(platform::Event&) {
    // Drops an earlier registration first, so a second added event without a removal between
    // cannot tick the animation twice a frame.
    if (auto s = tickingStage_.lock()) s->removeEventListener(tickToken_);
    tickingStage_.reset();
    platform::Stage* s = stage();
    if (!s) return;
    tickToken_ = s->addEventListener(
        platform::Event::ENTER_FRAME, [this](platform::Event& e) { tick(e); }, false, -1);
    // Held weakly: if the stage goes first, there is no listener left to remove.
    tickingStage_ = s->self();
}

void DisplayListSpritesheetView::stopTicking(platform::Event&) {
    if (auto s = tickingStage_.lock()) s->removeEventListener(tickToken_);
    tickingStage_.reset();
    tickToken_ = {};
}

void DisplayListSpritesheetView::tick(platform::Event&) {
    update->dispatch();
}

platform::GLViewChanges::Answer DisplayListSpritesheetView::changes(const platform::Matrix& world,
                                                                    const platform::ColorTransform& color,
                                                                    int width, int height,
                                                                    std::uint64_t frame) {
    if (!renderer) return {{0, 0, width, height}, std::nullopt};
    return renderer->changes(world, color, width, height, frame);
}

platform::Rectangle DisplayListSpritesheetView::contentBounds() const {
    if (!view || !view->frame) return {};
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting from an inverted infinite box lets the first vertex set all four edges, and leaves
    // minX > maxX when no vertex was seen.
    double minX = inf, minY = inf, maxX = -inf, maxY = -inf;
    for (const auto& element : view->frame->elements) {
        if (!element) continue;
        const auto& v = element->vertices;
        for (std::size_t i = 0; i < v.size(); i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
    }
    // A frame whose elements were all skipped has no extent.
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}
