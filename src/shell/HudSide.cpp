// The touch buttons of the HUD, whose taps reach the world in play, and the HUD's prompts as the pad
// sees them.
#include "shell/HudSide.h"

#include <memory>
#include <string>

#include "audio/Audio.h"
#include "base/Fonts.h"
#include "devices/Gamepad.h"
#include "hud/HUD.h"
#include "hud/TouchButtons.h"
#include "hud/buttons/Menu.h"
#include "hud/buttons/Reset.h"
#include "hud/buttons/Skip.h"
#include "hud/buttons/Undo.h"
#include "menus/Bubble.h"
#include "menus/Menu.h"
#include "menus/Settings.h"
#include "overworld/Overworld.h"
#include "platform/Error.h"
#include "platform/MouseEvent.h"
#include "shell/GardenSide.h"
#include "shell/Main.h"
#include "shell/Scene.h"

namespace {

// The HUD's prompts follow the pad's own presses once the garden exists, a real key press at any time.
class HudGamepadPrompts final : public GamepadPrompts {
  public:
    void showGamepadPrompts(bool gamepad, bool fromPad) override {
        if (fromPad && !Main::overworld) return;
        if (auto h = std::dynamic_pointer_cast<HUD>(Scene::hud)) h->set_gamepad(gamepad);
    }
};

// On touch screens the HUD's controls are touch buttons; a tap on undo or reset is the key's input
// while that control is enabled, a tap on the menu opens the settings over the world.
class WorldTouchButtons final : public TouchButtons {
  public:
    std::shared_ptr<HUDElement> make(const std::string& kind) override {
        std::shared_ptr<HUDElement> made;
        int32_t code = 0;
        if (kind == "Undo") {
            made = std::make_shared<buttons::Undo>();
            code = 90;
        } else if (kind == "Reset") {
            made = std::make_shared<buttons::Reset>();
            code = 82;
        } else if (kind == "Menu") {
            made = std::make_shared<buttons::Menu>();
        } else if (kind == "Skip") {
            made = std::make_shared<buttons::Skip>();
        } else {
            throw platform::Error("No touch button for the HUD: " + kind);
        }
        HUDElement* control = made.get();
        made->addEventListener(platform::MouseEvent::CLICK, [control, code, kind](platform::Event&) {
            // Each world takes the taps while it is on the stage: the garden's, or the dream's.
            auto world = std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
            if (!world) return;
            if (kind == "Skip") {
                world->onSkipButtonTap();
            } else if (code != 0) {
                if (control->enabled) world->takeInput(code);
            } else if (kind == "Menu" && !world->menu) {
                // A menu opened by a finger is driven by the finger.
                Menu::inputMethod = MenuInputMethod::Finger;
                world->set_menu(std::make_shared<menus::Settings>());
            }
        });
        return made;
    }
};

HudGamepadPrompts hudGamepadPrompts;
WorldTouchButtons worldTouchButtons;

} // namespace

void HudSide::connect() {
    Scene::makeHud = []() -> std::shared_ptr<platform::Sprite> { return std::make_shared<HUD>(); };
    Scene::makeBubble = [](const FontDefinition& font) -> std::shared_ptr<platform::Sprite> {
        auto b = std::make_shared<Bubble>(BubbleFont{font.filename, font.size, font.leading, font.lineSize});
        b->autoOrient = true;
        b->onClosing = [] {
            GardenSide::clearButtonHighlights();
            Audio::play("thought_bubble_close");
        };
        return b;
    };
    HUD::useTouchButtons(worldTouchButtons);
    Gamepad::setPrompts(&hudGamepadPrompts);
}
