// The preloader's animation and placement.
#include "shell/Loading.h"

#include <algorithm>
#include <cmath>

#include "model/SignalThing.h"
#include "platform/Event.h"
#include "platform/Stage.h"
#include "render/Renderer.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "shell/Scene.h"

Loading::Loading() {
    renderer = std::make_shared<Renderer>();
    view = std::make_shared<SpritesheetView>(Spritesheets::get("Loading"));
    // A queue of one play action starts it again when it ends, so this loops for as long as we load.
    view->play("", 0, false);
    update = std::make_unique<SignalThing>();
    view->animator->set_update(update.get());
    renderer->queue(std::make_shared<ViewList>(ViewList{view}));
}

Loading::~Loading() {
    // The view's animation is registered with the update signal: the view goes first.
    renderer.reset();
    view.reset();
}

void Loading::start(const std::shared_ptr<platform::Stage>& stage) {
    stage_ = stage;
    resizeToken_ =
        stage->addEventListener(platform::Event::RESIZE, [this](platform::Event& e) { onResize(&e); });
    onResize(nullptr);
    // Weak both ways: the preloader's views must not outlive it inside the GL view.
    std::weak_ptr<Renderer> weakRenderer = renderer;
    std::weak_ptr<platform::OpenGLView> glView = Scene::game;
    Scene::game->setRender([weakRenderer, glView](const platform::Rectangle& rect) {
        auto r = weakRenderer.lock();
        auto g = glView.lock();
        if (r && g) r->render(*g, rect);
    });
}

void Loading::finish() {
    if (auto s = stage_.lock()) s->removeEventListener(resizeToken_);
    resizeToken_ = {};
    if (Scene::game) Scene::game->setRender(nullptr);
}

void Loading::onResize(platform::Event*) {
    auto s = stage_.lock();
    if (!s || !Scene::game) return;
    Scene::game->setMatrix(placement(s->stageWidth(), s->stageHeight()));
}

void Loading::tick() {
    update->dispatch();
}

double Loading::getScale(double width, double height) {
    return std::min(width / DESIGN_WIDTH, height / DESIGN_HEIGHT) * DESIGN_SCALE;
}

platform::Matrix Loading::placement(int width, int height) {
    const double s = getScale(width, height);
    return platform::Matrix(s, 0, 0, s, std::floor(width * 0.5 + 0.5), std::floor(height * 0.5 + 0.5));
}
