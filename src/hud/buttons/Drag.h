// The touch button of the drag tool of the editor's palette.
#pragma once

#include "hud/buttons/Button.h"
#include "render/Spritesheets.h"

namespace buttons {

class Drag : public Button {
  public:
    Drag() : Button(Spritesheets::get("Drag"), nullptr) {}
};

} // namespace buttons
