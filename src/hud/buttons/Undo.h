// The touch button of the undo control of the HUD on touch screens.
#pragma once

#include "hud/buttons/Button.h"
#include "render/Spritesheets.h"

namespace buttons {

class Undo : public Button {
  public:
    Undo() : Button(Spritesheets::get("Undo"), nullptr) {}
};

} // namespace buttons
