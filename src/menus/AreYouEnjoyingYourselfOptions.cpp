// The answers to the rating prompt's question: "yes" asks for a rating, "no" stores the refusal.
#include "menus/AreYouEnjoyingYourselfOptions.h"

#include "base/Strings.h"
#include "menus/AreYouEnjoyingYourself.h"
#include "menus/MenuWorlds.h"
#include "menus/RateTheGame.h"

namespace menus {

// Builds the two answers and decides how the prompt goes on. The no answer is the inherited back
// bubble under another text, so back() tells a refusal from a plain retreat by the selection
// alone. Choosing yes stores nothing here and opens the rating submenu.
AreYouEnjoyingYourselfOptions::AreYouEnjoyingYourselfOptions(Menu& parentMenu) : Submenu(parentMenu) {
    yes = std::make_shared<Bubble>();
    no = doBack;
    yes->set_text(Strings::get("yes"));
    no->set_text(Strings::get("no"));
    set_options({yes, no});
}

bool AreYouEnjoyingYourselfOptions::click() {
    if (selection && selection == yes) {
        yes->set_text(Strings::get("rate_the_game"));
        set_submenu(std::make_shared<RateTheGame>(*this));
    }
    return true;
}

void AreYouEnjoyingYourselfOptions::back() {
    if (selection && selection == no) {
        AreYouEnjoyingYourself::saveNeverAgain();
        // Set before close() below, so the closing that this call starts already carries the
        // shrug.
        onClosed = [] { Menu::worlds().shrug(); };
    }
    if (menu) menu->back();
    close();
}

} // namespace menus
