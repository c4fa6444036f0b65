// Erasing progress under a fade: the menu goes first, then the record, so the rebuilt worlds start
// without a menu; from the dream, the world that takes its place is put on screen.
#include "menus/ClearProgressConfirmation.h"

#include "base/Strings.h"
#include "menus/MenuWorlds.h"
#include "overworld/Overworld.h"
#include "overworld/WorldChanges.h"
#include "render/Transition.h"
#include "storage/Progress.h"

namespace menus {

namespace {

// Fades with a cover when there is one (none in a bare test), else runs at once.
void coverThen(const std::shared_ptr<Transition>& cover, std::function<void()> then) {
    if (cover)
        cover->transition(std::nullopt, std::move(then));
    else
        then();
}

// After clearing from the dream the active world is a new garden; it takes the dream's place on
// screen, so nothing is left showing a world the game no longer runs.
void replaceOnScreen(const std::shared_ptr<Overworld>& old) {
    auto now = Menu::worlds().inPlay();
    if (!old || !now || now == old) return;
    auto* parent = old->parent();
    if (parent == nullptr) return;
    if (now->parent() == nullptr) parent->addChildAt(now, parent->getChildIndex(old.get()));
    parent->removeChild(old.get());
}

} // namespace

ClearProgressConfirmation::ClearProgressConfirmation(Menu& parentMenu) : Submenu(parentMenu) {
    yes = std::make_shared<Bubble>();
    no = doBack;
    yes->set_text(Strings::get("yes"));
    no->set_text(Strings::get("no"));
    set_options({yes, no});
}

bool ClearProgressConfirmation::click() {
    if (!selection || selection != yes) return false;
    enabled = false;
    playSound("reset");
    MenuWorlds& worlds = Menu::worlds();
    auto world = worlds.inPlay();
    if (!world) {
        WorldChanges::clear();
        return false;
    }
    if (world == worlds.garden()) {
        coverThen(worlds.lightCover(), [] {
            if (auto garden = Menu::worlds().garden()) garden->set_menu(nullptr);
            WorldChanges::clear();
        });
        return false;
    }
    // The dream: a dark cover, then a light one over it; held weakly so a dream that is already
    // gone is not kept alive or touched.
    std::weak_ptr<Overworld> weakDream = world;
    auto clearFromDream = [weakDream] {
        if (auto dark = Menu::worlds().darkCover()) dark->hide();
        auto dream = weakDream.lock();
        if (dream) dream->set_menu(nullptr);
        WorldChanges::clear();
        replaceOnScreen(dream);
    };
    if (auto dark = worlds.darkCover())
        dark->show(std::nullopt,
                   [clearFromDream] { coverThen(Menu::worlds().lightCover(), clearFromDream); });
    else
        coverThen(worlds.lightCover(), clearFromDream);
    return false;
}

} // namespace menus
