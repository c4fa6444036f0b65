// The rating prompt's question: it opens its answers as soon as it has opened and leaves the world
// when it has closed.
#include "menus/AreYouEnjoyingYourself.h"

#include "base/Strings.h"
#include "menus/AreYouEnjoyingYourselfOptions.h"
#include "menus/MenuWorlds.h"
#include "overworld/Overworld.h"
#include "storage/Files.h"
#include "storage/Progress.h"

namespace menus {

AreYouEnjoyingYourself::AreYouEnjoyingYourself() {
    autoCenterCamera = false;
    question = std::make_shared<Bubble>();
    question->set_text(Strings::get("are_you_enjoying_yourself"));
    set_options({question});
    onOpen = [this] {
        set_selection(question);
        set_submenu(std::make_shared<AreYouEnjoyingYourselfOptions>(*this));
    };
    onClosed = [] { removeFromWorld(); };
}

void AreYouEnjoyingYourself::back() {
    close();
}

bool AreYouEnjoyingYourself::click() {
    return false;
}

void AreYouEnjoyingYourself::saveNeverAgain() {
    Progress::data["neverShowRatingPromptAgain"] = true;
    Files::saveProgress(Progress::data);
}

void AreYouEnjoyingYourself::removeFromWorld() {
    if (auto world = Menu::worlds().inPlay()) world->set_menu(nullptr);
}

} // namespace menus
