// The worlds Main holds and the scene, as the dream (and the world changes) see them.
#include "shell/DreamSide.h"

#include "dream/DreamSurroundings.h"
#include "dream/DreamWorld.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "platform/DisplayObjectContainer.h"
#include "render/Transition.h"
#include "shell/MainWorlds.h"
#include "shell/Scene.h"

namespace {

class SceneScreen final : public DreamScreen {
  public:
    void showDark(double seconds) override {
        if (Scene::dark) Scene::dark->show(seconds);
    }
    void showEndingText(const std::shared_ptr<platform::DisplayObject>& text) override {
        if (Scene::container) Scene::container->addChild(text);
    }
    double screenDPI() override { return input::PreviewingSwipeFromPlayer::screenDPI; }
};

SceneScreen sceneScreen;

} // namespace

void DreamSide::connect() {
    MainWorlds::game().connect();
    DreamSurroundings::useScreen(sceneScreen);
}
