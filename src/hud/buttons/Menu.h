// The touch button of the menu control of the HUD on touch screens; its hit area reaches 8 further left.
#pragma once

#include "hud/buttons/Button.h"
#include "render/Spritesheets.h"

namespace buttons {

class Menu : public Button {
  public:
    Menu() : Button(Spritesheets::get("Menu"), nullptr) {
        hit->setX(-8);
        hit->setWidth(hit->width() + 8);
    }
};

} // namespace buttons
