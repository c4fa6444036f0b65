// The settings menu over the garden or the dream: settings, about, save and quit, resume.
#pragma once

#include <memory>

#include "menus/Menu.h"

class Overworld;

namespace menus {

class Settings : public Menu {
  public:
    Settings();

    std::shared_ptr<Bubble> credits;
    std::shared_ptr<Bubble> quit;
    std::shared_ptr<Bubble> settings;

    void back() override;
    bool click() override;

    // Escape (or the gamepad's menu button) in a world with no menu: opens a new settings menu
    // over it under key input. The world's key handling calls this.
    static std::shared_ptr<Settings> openOver(Overworld& world);
};

} // namespace menus
