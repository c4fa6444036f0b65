// The swipe hint views.
#include "input/Tutorial.h"

#include "render/DisplayListSpritesheetView.h"
#include "render/Spritesheets.h"

// Keeps two shared hint views behind one flag, raised before the sheets are fetched, so after a
// throw init does nothing until reset.
void Tutorial::init() {
    if (initialised) return;
    initialised = true;
    swipeStack = std::make_shared<DisplayListSpritesheetView>(Spritesheets::get("SwipeOffStack"));
    swipeMultiple = std::make_shared<DisplayListSpritesheetView>(Spritesheets::get("SwipeMultiple"));
}

void Tutorial::reset() {
    initialised = false;
    swipeStack.reset();
    swipeMultiple.reset();
}
