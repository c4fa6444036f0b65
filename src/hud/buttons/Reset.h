// The touch button of the reset control of the HUD on touch screens; its hit area reaches 8 further right.
#pragma once

#include "hud/buttons/Button.h"
#include "render/Spritesheets.h"

namespace buttons {

class Reset : public Button {
  public:
    Reset() : Button(Spritesheets::get("Reset"), nullptr) { hit->setWidth(hit->width() + 8); }
};

} // namespace buttons
