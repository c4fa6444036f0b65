// The touch button of the remove tool of the editor's palette.
#pragma once

#include "hud/buttons/Button.h"
#include "render/Spritesheets.h"

namespace buttons {

class Remove : public Button {
  public:
    Remove() : Button(Spritesheets::get("Remove"), nullptr) {}
};

} // namespace buttons
