// The worlds Main holds and the scene, as the menus see them.
#include "shell/MenuSide.h"

#include "menus/Menu.h"
#include "menus/MenuWorlds.h"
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

} // namespace

void MenuSide::connect() {
    Menu::useWorlds(mainMenuWorlds);
}
