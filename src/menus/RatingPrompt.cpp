// The three menus of the rating prompt: the question, its answers and the request to rate.
#include "menus/AreYouEnjoyingYourself.h"
#include "menus/AreYouEnjoyingYourselfOptions.h"
#include "menus/Credits.h"
#include "menus/MenuHooks.h"
#include "menus/RateTheGame.h"
#include "overworld/Overworld.h"
#include "platform/System.h"
#include "shell/Main.h"
#include "shell/Strings.h"
#include "storage/Files.h"
#include "storage/Progress.h"

namespace menus {

namespace {
// Does nothing when no world is active or the active one is not an Overworld, as the cast then
// gives null.
void removeActiveWorldsMenu() {
    if (auto world = std::dynamic_pointer_cast<Overworld>(Main::activeWorld)) world->set_menu(nullptr);
}
} // namespace

// The question is this menu's only option and serves as the hub its answers fan out from. Once
// open, it selects the question and then attaches the answers, in that order, because a Submenu
// places itself by its parent's selection.
AreYouEnjoyingYourself::AreYouEnjoyingYourself() {
    autoCenterCamera = false;
    question = std::make_shared<Bubble>();
    question->set_text(Strings::get("are_you_enjoying_yourself"));
    set_options({question});
    onOpen = [this] {
        set_selection(question);
        set_submenu(std::make_shared<AreYouEnjoyingYourselfOptions>(*this));
    };
    onClosed = [] { removeActiveWorldsMenu(); };
}

void AreYouEnjoyingYourself::back() {
    close();
}

// Clicking the question does nothing; the answers are taken by the submenu.
bool AreYouEnjoyingYourself::click() {
    return false;
}

// Sets the flag in the shared progress data before handing all of it to be saved, so a repeated
// call just writes the same value again.
void AreYouEnjoyingYourself::saveNeverAgain() {
    Progress::data["neverShowRatingPromptAgain"] = true;
    Files::saveProgress(Progress::data);
}

// "No" is the menu's own doBack bubble with a new label, so refusing is handled in back() and
// click() only has to look for "yes".
AreYouEnjoyingYourselfOptions::AreYouEnjoyingYourselfOptions(Menu& parentMenu) : Submenu(parentMenu) {
    yes = std::make_shared<Bubble>();
    no = doBack;
    yes->set_text(Strings::get("yes"));
    no->set_text(Strings::get("no"));
    set_options({yes, no});
}

bool AreYouEnjoyingYourselfOptions::click() {
    if (selection && selection == yes) {
        // The chosen bubble becomes the hub of the next submenu, so its label turns from the
        // answer into the new request.
        yes->set_text(Strings::get("rate_the_game"));
        set_submenu(std::make_shared<RateTheGame>(*this));
    }
    return true;
}

// Only an explicit "no" is remembered; going back with anything else selected leaves the flag
// untouched.
void AreYouEnjoyingYourselfOptions::back() {
    if (selection && selection == no) {
        AreYouEnjoyingYourself::saveNeverAgain();
        // Replaces the handler the Submenu constructor installed, so it has to be set before
        // close() and the removal from the parent no longer runs on this path.
        onClosed = [] {
            if (MenuHooks::shrug) MenuHooks::shrug();
        };
    }
    // Going back climbs the whole chain: RateTheGame calls this menu, and this menu calls the
    // question, whose closing takes the prompt off the world.
    if (menu) menu->back();
    close();
}

RateTheGame::RateTheGame(Menu& parentMenu) : Submenu(parentMenu) {
    yes = std::make_shared<Bubble>();
    no = doBack;
    yes->set_text(Strings::get("yes"));
    no->set_text(Strings::get("no"));
    set_options({yes, no});
}

// "Yes" also stores the flag, so the prompt is not repeated for someone already sent to the store.
// On platforms other than iOS and Android the prompt just goes away and no page opens.
bool RateTheGame::click() {
    if (!selection || selection != yes) return false;
    AreYouEnjoyingYourself::saveNeverAgain();
    // Read before the prompt goes: removing it may end this menu's life.
    const auto platformValue = Main::platform;
    // From here on only the local copy and static members are used, since this object may be gone.
    removeActiveWorldsMenu();
    if (platformValue == TargetPlatform::iOS)
        loadURL(Credits::appStoreReviewURL + Credits::iTunesId +
                "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8");
    else if (platformValue == TargetPlatform::Android)
        loadURL("market://details?id=" + googlePlayId);
    return false;
}

void RateTheGame::back() {
    // Saved here because the parent's back() would not do it: its own selection is still the "yes"
    // that opened this menu.
    if (selection && selection == no) AreYouEnjoyingYourself::saveNeverAgain();
    if (menu) menu->back();
    close();
}

// Returns false without opening anything unless the address is exactly the store address built
// from googlePlayId or passes as a web address. The check comes before the hook, so tests see the
// same refusals.
bool RateTheGame::loadURL(const std::string& url) {
    const bool store = url == "market://details?id=" + googlePlayId;
    if (!store && !platform::System::isWebAddress(url)) return false;
    if (MenuHooks::openURL) return MenuHooks::openURL(url);
    return platform::System::openURL(url);
}

} // namespace menus
