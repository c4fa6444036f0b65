// What the menus need of the game around them: the world they are shown over (it closes its menu;
// its player shrugs), the garden the game holds, and the screen's light and dark covers that
// clearing the progress fades under. The game connects it at start-up (Menu::useWorlds); asking
// before that throws.
#pragma once

#include <memory>

class Overworld;
class Transition;

class MenuWorlds {
  public:
    virtual ~MenuWorlds() = default;
    // The world in play when it is a garden or the dream; null otherwise.
    virtual std::shared_ptr<Overworld> inPlay() = 0;
    // The garden the game holds; null while there is none.
    virtual std::shared_ptr<Overworld> garden() = 0;
    // The full-screen covers; null when the screen has none.
    virtual std::shared_ptr<Transition> lightCover() = 0;
    virtual std::shared_ptr<Transition> darkCover() = 0;
    // The player of the world the menus were last shown over shrugs (after turning down the rating
    // prompt).
    virtual void shrug() = 0;
};
