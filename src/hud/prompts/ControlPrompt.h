// One row of the HUD's panel: the name of a key (keyboard form) or a gamepad glyph (gamepad form),
// and a caption in capitals to its right.
#pragma once

#include <memory>
#include <string>

#include "hud/prompts/Prompt.h"
#include "platform/TextField.h"
#include "render/DisplayListSpritesheetView.h"

class ControlPrompt : public Prompt {
  public:
    static constexpr const char* FONT = "fonts/JosefinSans-Regular.ttf";

    // Throws "Spritesheet does not exist: " + gamepadSheet when the glyph sheet is not loaded.
    ControlPrompt(const std::string& label, const std::string& key, const std::string& gamepadSheet);

    std::shared_ptr<platform::TextField> label;
    std::shared_ptr<DisplayListSpritesheetView> gamepadControl;
    std::shared_ptr<platform::TextField> keyboardControl;

    bool set_gamepad(bool value) override;
};
