// The caption, key name and glyph of a prompt row and the switch between its two forms.
#include "hud/prompts/ControlPrompt.h"

#include "platform/Assets.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"

namespace {

std::shared_ptr<platform::TextField> makeField(const platform::TextFormat& format, const std::string& text) {
    auto field = std::make_shared<platform::TextField>();
    field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    field->setDefaultTextFormat(format);
    field->embedFonts = true;
    field->selectable = false;
    field->setMultiline(false);
    field->setWordWrap(false);
    field->setText(text);
    return field;
}

} // namespace

ControlPrompt::ControlPrompt(const std::string& labelText, const std::string& key,
                             const std::string& gamepadSheet) {
    platform::TextFormat format;
    try {
        format.font = platform::Assets::getFont(FONT);
    } catch (const platform::Error& e) {
        // A prompt is still readable in the text field's own font; the missing file is logged.
        platform::log(std::string("Prompt font missing, using the default: ") + e.what());
    }
    format.size = 18;
    format.color = 0x5E5E5E;
    format.align = platform::TextAlign::Left;

    label = makeField(format, labelText);
    addChild(label);
    keyboardControl = makeField(format, key);
    keyboardControl->setX(-4);
    addChild(keyboardControl);
    gamepadControl = std::make_shared<DisplayListSpritesheetView>(Spritesheets::get(gamepadSheet));
    gamepadControl->view->still("xbox360", 0);
    addChild(gamepadControl);
    set_gamepad(false);
}

bool ControlPrompt::set_gamepad(bool value) {
    gamepadControl->setVisible(value);
    keyboardControl->setVisible(!value);
    label->setX(value ? 38 : 58);
    return HUDElement::set_gamepad(value);
}
