// The answers to the rating prompt's first question; "no" is the back option and ends with a shrug.
#pragma once

#include <memory>

#include "menus/Submenu.h"

namespace menus {

class AreYouEnjoyingYourselfOptions : public Submenu {
  public:
    explicit AreYouEnjoyingYourselfOptions(Menu& menu);

    std::shared_ptr<Bubble> yes;
    std::shared_ptr<Bubble> no;

    void back() override;
    bool click() override;
};

} // namespace menus
