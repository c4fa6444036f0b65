// The rating prompt's first bubble: the question whether the player enjoys the game. Its answers
// open round it as soon as it has opened.
#pragma once

#include <memory>

#include "menus/Menu.h"

namespace menus {

class AreYouEnjoyingYourself : public Menu {
  public:
    AreYouEnjoyingYourself();

    std::shared_ptr<Bubble> question;

    void back() override;
    bool click() override;

    // The one thing the prompt stores: it never asks again.
    static void saveNeverAgain();
    // Takes the prompt off the active world.
    static void removeFromWorld();
};

} // namespace menus
