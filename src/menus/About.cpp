// The credits submenu's bubbles and the pages they open.
#include "menus/About.h"
#include "base/MainFlags.h"

#include "base/Fonts.h"
#include "base/Strings.h"
#include "menus/Credits.h"
#include "menus/MenuHooks.h"
#include "platform/Log.h"
#include "platform/System.h"

namespace menus {

// The three credit bubbles share the "mathlete" font and show the names of entries 0 to 2, the
// same order in which click matches them to their addresses.
About::About(Menu& parentMenu) : Submenu(parentMenu) {
    const FontDefinition& def = Fonts::get("mathlete");
    const BubbleFont font{def.filename, def.size, def.leading, def.lineSize};
    firstCredit = std::make_shared<Bubble>(font);
    secondCredit = std::make_shared<Bubble>(font);
    thirdCredit = std::make_shared<Bubble>(font);
    firstCredit->set_text(Credits::entries[0].name);
    secondCredit->set_text(Credits::entries[1].name);
    thirdCredit->set_text(Credits::entries[2].name);
    if (MainFlags::mobile) {
        moreGames = std::make_shared<Bubble>();
        moreGames->set_text(Strings::get("more_games_by_us"));
        set_options({firstCredit, secondCredit, thirdCredit, moreGames});
    } else {
        set_options({firstCredit, secondCredit, thirdCredit});
    }
}

bool About::click() {
    // With nothing selected the click must end here: off mobile the constructor creates no
    // moreGames bubble, and a null selection would compare equal to it and open its page.
    if (!selection) return true;
    if (selection == firstCredit)
        loadURL(Credits::entries[0].url);
    else if (selection == secondCredit)
        loadURL(Credits::entries[1].url);
    else if (selection == thirdCredit)
        loadURL(Credits::entries[2].url);
    else if (selection == moreGames)
        loadURL(Credits::moreGamesURL +
                (MainFlags::platform ? TargetPlatforms::toString(*MainFlags::platform) : "") +
                Credits::referral);
    // Returns true whether or not a page opened; loadURL's result is dropped.
    return true;
}

// The address check comes before either way of opening, so the hook too gets only addresses that
// pass it. The result is true only when the hook or, without one, the system call reports success.
bool About::loadURL(const std::string& url) {
    if (!platform::System::isWebAddress(url)) {
        platform::log("Not a web address, not opened: " + url);
        return false;
    }
    const bool opened = MenuHooks::openURL ? MenuHooks::openURL(url) : platform::System::openURL(url);
    // The menu stays as it was either way; the log says why no browser came up.
    if (!opened) platform::log("No program could open the address: " + url);
    return opened;
}

} // namespace menus
