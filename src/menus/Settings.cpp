// The settings menu's options and where each leads; saving and quitting writes what is queued first.
#include "menus/Settings.h"
#include "base/MainFlags.h"

#include "base/Strings.h"
#include "menus/About.h"
#include "menus/AudioSettings.h"
#include "menus/MenuHooks.h"
#include "menus/MenuWorlds.h"
#include "overworld/Overworld.h"
#include "platform/System.h"
#include "storage/Files.h"

namespace menus {

// On mobile there is no quit option and quit stays null, while doBack keeps its usual label.
// Elsewhere doBack reads as "resume" and quit is created.
Settings::Settings() {
    credits = std::make_shared<Bubble>();
    settings = std::make_shared<Bubble>();
    credits->set_text(Strings::get("about"));
    settings->set_text(Strings::get("settings"));
    if (MainFlags::mobile) {
        set_options({settings, credits});
    } else {
        doBack->set_text(Strings::get("resume"));
        quit = std::make_shared<Bubble>();
        quit->set_text(Strings::get("save_and_quit"));
        set_options({settings, credits, quit});
    }
    onClosed = [] {
        // The world is looked up when the menu closes, not when it is built, and may be null by
        // then. Clearing its menu is what lets openOver() open another.
        if (auto world = Menu::worlds().inPlay()) world->set_menu(nullptr);
    };
}

void Settings::back() {
    close();
}

// Returns true when an option was acted on. The early return for no selection also matters on
// mobile: there quit is null, and an empty selection would otherwise compare equal to it and end
// the program.
bool Settings::click() {
    if (!selection) return false;
    if (selection == settings) {
        set_submenu(std::make_shared<AudioSettings>(*this));
        return true;
    }
    if (selection == credits) {
        set_submenu(std::make_shared<About>(*this));
        return true;
    }
    if (selection == quit) {
        // A hook replaces both steps, so the flush does not happen when one is set.
        if (MenuHooks::quit) {
            MenuHooks::quit();
        } else {
            // The option promises a save: write every queued settings and progress file first.
            Files::flush();
            platform::System::quit();
        }
        return true;
    }
    return false;
}

// Returns null and changes nothing if the world already has a menu. Key input is set before the
// menu is built, and the world and the caller then share the new menu.
std::shared_ptr<Settings> Settings::openOver(Overworld& world) {
    if (world.menu) return nullptr;
    Menu::inputMethod = MenuInputMethod::Key;
    auto menu = std::make_shared<Settings>();
    world.set_menu(menu);
    return menu;
}

} // namespace menus
