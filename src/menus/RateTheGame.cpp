// The request to rate: "yes" stores the answer, removes the prompt and opens the store's page.
#include "menus/RateTheGame.h"
#include "base/MainFlags.h"

#include "base/Strings.h"
#include "menus/AreYouEnjoyingYourself.h"
#include "menus/Credits.h"
#include "menus/MenuHooks.h"
#include "platform/System.h"

namespace menus {

RateTheGame::RateTheGame(Menu& parentMenu) : Submenu(parentMenu) {
    yes = std::make_shared<Bubble>();
    no = doBack;
    yes->set_text(Strings::get("yes"));
    no->set_text(Strings::get("no"));
    set_options({yes, no});
}

bool RateTheGame::click() {
    if (!selection || selection != yes) return false;
    AreYouEnjoyingYourself::saveNeverAgain();
    // Read before the prompt goes: removing it may end this menu's life.
    const auto platformValue = MainFlags::platform;
    AreYouEnjoyingYourself::removeFromWorld();
    if (platformValue == TargetPlatform::iOS)
        loadURL(Credits::appStoreReviewURL + Credits::iTunesId +
                "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8");
    else if (platformValue == TargetPlatform::Android)
        loadURL("market://details?id=" + googlePlayId);
    return false;
}

void RateTheGame::back() {
    if (selection && selection == no) AreYouEnjoyingYourself::saveNeverAgain();
    if (menu) menu->back();
    close();
}

bool RateTheGame::loadURL(const std::string& url) {
    const bool store = url == "market://details?id=" + googlePlayId;
    if (!store && !platform::System::isWebAddress(url)) return false;
    if (MenuHooks::openURL) return MenuHooks::openURL(url);
    return platform::System::openURL(url);
}

} // namespace menus
