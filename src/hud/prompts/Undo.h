// The undo row of the HUD's panel: "Z", or its gamepad glyph, and "UNDO". The texts read the same in
// every language.
#pragma once

#include "hud/prompts/ControlPrompt.h"

namespace prompts {

class Undo : public ControlPrompt {
  public:
    Undo() : ControlPrompt("UNDO", "Z", "GamepadUndo") {}
};

} // namespace prompts
