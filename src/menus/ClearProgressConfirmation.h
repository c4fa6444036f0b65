// The yes/no question before the saved progress is erased; "no" is the back option.
#pragma once

#include <memory>

#include "menus/Submenu.h"

namespace menus {

class ClearProgressConfirmation : public Submenu {
  public:
    explicit ClearProgressConfirmation(Menu& menu);

    std::shared_ptr<Bubble> yes;
    std::shared_ptr<Bubble> no;

    bool click() override;
};

} // namespace menus
