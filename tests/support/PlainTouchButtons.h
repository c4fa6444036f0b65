// Touch buttons without art for a HUD on a touch screen in a test: plain elements, each a filled
// square of `side` stage pixels when a side is given.
//   testsupport::PlainTouchButtons buttons;
//   HUD::useTouchButtons(buttons);
#pragma once

#include <memory>
#include <string>

#include "hud/HUDElement.h"
#include "hud/TouchButtons.h"

namespace testsupport {

class PlainTouchButtons final : public TouchButtons {
  public:
    explicit PlainTouchButtons(double side = 0) : side_(side) {}

    std::shared_ptr<HUDElement> make(const std::string&) override {
        auto button = std::make_shared<HUDElement>();
        if (side_ > 0) {
            button->graphics().beginFill(0);
            button->graphics().drawRect(0, 0, side_, side_);
            button->graphics().endFill();
        }
        return button;
    }

  private:
    double side_;
};

} // namespace testsupport
