// The credits submenu: one bubble per credited name, each opening its page; on phones a link to
// more of our games.
#pragma once

#include <memory>
#include <string>

#include "menus/Submenu.h"

namespace menus {

class About : public Submenu {
  public:
    explicit About(Menu& menu);

    std::shared_ptr<Bubble> firstCredit;
    std::shared_ptr<Bubble> secondCredit;
    std::shared_ptr<Bubble> thirdCredit;
    std::shared_ptr<Bubble> moreGames;

    bool click() override;

    // Opens a web page in the browser: http and https only, never through a shell.
    static bool loadURL(const std::string& url);
};

} // namespace menus
