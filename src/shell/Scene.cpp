// Building the stage containers.
#include "shell/Scene.h"

#include "base/Fonts.h"
#include "render/Overlay.h"
#include "render/Transition.h"
#include "shell/VersionDisplay.h"

// Builds the display objects shared by the worlds and stacks them in one container. The calls have
// a fixed order: initPreloader makes the container, init makes the widgets, and
// addChildrenToContainer needs both. The objects live in static pointers until reset drops them.
void Scene::initPreloader() {
    container = std::make_shared<platform::Sprite>();
    game = std::make_shared<platform::OpenGLView>();
    container->setName("container");
    game->setName("game");
    container->setMouseEnabled(false);
    container->addChildAt(game, 0);
}

void Scene::init() {
    overlay = std::make_shared<Overlay>();
    version = std::make_shared<VersionDisplay>();
    // The hook is read here, so setting it after init changes nothing until the next init.
    hud = makeHud ? makeHud() : std::make_shared<platform::Sprite>();
    const FontDefinition& font = Fonts::get("mathlete");
    bubble = makeBubble ? makeBubble(font) : std::make_shared<platform::Sprite>();
    menuContainer = std::make_shared<platform::Sprite>();
    light = std::make_shared<Transition>(LIGHT);
    dark = std::make_shared<Transition>(DARK);
    overlay->setName("overlay");
    version->setName("version");
    hud->setName("hud");
    bubble->setName("bubble");
    menuContainer->setName("menuContainer");
    light->setName("light");
    dark->setName("dark");
}

void Scene::addChildrenToContainer() {
    // Children added later are drawn above earlier ones: the menus cover the HUD and the bubble,
    // and the two fades cover everything else.
    container->addChild(overlay);
    container->addChild(version);
    container->addChild(hud);
    container->addChild(bubble);
    container->addChild(menuContainer);
    container->addChild(light);
    container->addChild(dark);
    version->setVisible(false);
}

// Releases only these references; an object held elsewhere lives on. The hooks go too, so they
// must be set again before another init.
void Scene::reset() {
    container.reset();
    game.reset();
    overlay.reset();
    version.reset();
    hud.reset();
    bubble.reset();
    menuContainer.reset();
    light.reset();
    dark.reset();
    makeHud = nullptr;
    makeBubble = nullptr;
}
