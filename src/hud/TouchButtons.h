// The HUD's controls on touch screens: the menu, reset, undo and skip buttons, each made so that a tap
// reaches the world in play. The game connects its maker once at start-up (HUD::useTouchButtons); a
// HUD that needs touch buttons before that throws.
#pragma once

#include <memory>
#include <string>

class HUDElement;

class TouchButtons {
  public:
    virtual ~TouchButtons() = default;
    // Makes the touch button of a kind: "Menu", "Reset", "Undo" or "Skip".
    virtual std::shared_ptr<HUDElement> make(const std::string& kind) = 0;
};
