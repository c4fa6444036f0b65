// The two swipe hints the thought bubble shows on touch screens: swiping the top ball off a stack,
// and one swipe that pushes several times. Made once at start-up, only on touch screens.
#pragma once

#include <memory>

class DisplayListSpritesheetView;

class Tutorial {
  public:
    Tutorial() = delete;

    static inline bool initialised = false;
    static inline std::shared_ptr<DisplayListSpritesheetView> swipeStack;
    static inline std::shared_ptr<DisplayListSpritesheetView> swipeMultiple;

    // Makes the two views once; throws "Spritesheet does not exist: <name>" for a missing sheet
    // (and does not try again).
    static void init();
    // Forgets both views (tests).
    static void reset();
};
