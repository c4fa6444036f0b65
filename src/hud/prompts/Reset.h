// The reset row of the HUD's panel: "R", or its gamepad glyph, and "RESET". The texts read the same in
// every language.
#pragma once

#include "hud/prompts/ControlPrompt.h"

namespace prompts {

class Reset : public ControlPrompt {
  public:
    Reset() : ControlPrompt("RESET", "R", "GamepadReset") {}
};

} // namespace prompts
