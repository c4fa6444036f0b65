// The worlds Main holds and the scene, as the menus and the thought bubble see them.
#include "shell/MenuSide.h"

#include "dream/DreamWorld.h"
#include "hud/HUD.h"
#include "level/Level.h"
#include "menus/Bubble.h"
#include "menus/BubbleSurroundings.h"
#include "menus/Menu.h"
#include "menus/MenuWorlds.h"
#include "model/Entities.h"
#include "overworld/Overworld.h"
#include "render/Transition.h"
#include "shell/Main.h"
#include "shell/Scene.h"

namespace {

class MainMenuWorlds final : public MenuWorlds {
  public:
    std::shared_ptr<Overworld> inPlay() override {
        return std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
    }
    std::shared_ptr<Overworld> garden() override { return Main::overworld; }
    std::shared_ptr<Transition> lightCover() override { return Scene::light; }
    std::shared_ptr<Transition> darkCover() override { return Scene::dark; }
    void shrug() override {
        if (Menu::overworld) Menu::overworld->doShrug();
    }
};

MainMenuWorlds mainMenuWorlds;

// The thought bubble keeps clear of the snowmen of the world it is shown in: the garden's while the
// garden is played, the dream's otherwise; and of the scene's HUD.
class SceneBubbleSurroundings final : public BubbleSurroundings {
  public:
    World world() override {
        const bool garden =
            Main::overworld && Main::activeWorld.get() == static_cast<::World*>(Main::overworld.get());
        Overworld* w = garden ? Main::overworld.get() : Main::dreamWorld.get();
        if (!w) return {};
        Level* level = w->activeLevel ? w->activeLevel : w->fakeLevel.get();
        return {level ? level->entities.get() : nullptr, w->camera.get()};
    }
    HUD* hud() override { return dynamic_cast<HUD*>(Scene::hud.get()); }
};

SceneBubbleSurroundings sceneBubbleSurroundings;

} // namespace

void MenuSide::connect() {
    Menu::useWorlds(mainMenuWorlds);
    Bubble::useSurroundings(sceneBubbleSurroundings);
}
