// The worlds Main holds and the scene, as the dream sees them.
#include "shell/DreamSide.h"

#include "dream/DreamSurroundings.h"
#include "dream/DreamWorld.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "platform/DisplayObjectContainer.h"
#include "render/Transition.h"
#include "shell/Main.h"
#include "shell/Scene.h"

namespace {

class MainWorlds final : public DreamWorlds {
  public:
    std::shared_ptr<Overworld> garden() override { return Main::overworld; }
    std::shared_ptr<DreamWorld> dream() override { return Main::dreamWorld; }
    bool ticks(const World& world) override { return Main::activeWorld.get() == &world; }
    void tick(const std::shared_ptr<World>& world) override { Main::activeWorld = world; }
    void swapDream(DreamWorld& leaving, const std::shared_ptr<DreamWorld>& fresh) override {
        Main::swapWorld(&leaving, fresh, fresh, Main::WorldPlace::Back);
    }
};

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

MainWorlds mainWorlds;
SceneScreen sceneScreen;

} // namespace

void DreamSide::connect() {
    DreamSurroundings::useWorlds(mainWorlds);
    DreamSurroundings::useScreen(sceneScreen);
}
