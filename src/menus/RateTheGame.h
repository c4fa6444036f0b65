// The rating prompt's second question: "yes" opens the store's review page on phones.
#pragma once

#include <memory>
#include <string>

#include "menus/Submenu.h"

namespace menus {

class RateTheGame : public Submenu {
  public:
    explicit RateTheGame(Menu& menu);

    static inline const std::string googlePlayId = "com.quillmere";

    std::shared_ptr<Bubble> yes;
    std::shared_ptr<Bubble> no;

    void back() override;
    bool click() override;

    // Opens the store page: a web address, or the Android store's own fixed address.
    static bool loadURL(const std::string& url);
};

} // namespace menus
