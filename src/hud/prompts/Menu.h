// The menu row of the HUD's panel: "ESC", or its gamepad glyph, and "MENU". The texts read the same in
// every language.
#pragma once

#include "hud/prompts/ControlPrompt.h"

namespace prompts {

class Menu : public ControlPrompt {
  public:
    Menu() : ControlPrompt("MENU", "ESC", "GamepadMenu") {}
};

} // namespace prompts
