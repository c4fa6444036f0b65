// The common base of every on-screen control: five flags and the five operations the HUD and the
// game drive a control through. The base only records; each kind of control decides its looks.
#pragma once

#include <optional>

#include "platform/Sprite.h"

class HUDElement : public platform::Sprite {
  public:
    HUDElement() = default;

    // Pressed and not yet released.
    bool down = false;
    // Read directly; written through set_enabled, set_gamepad and set_highlighted.
    bool enabled = false;
    bool gamepad = false;
    bool highlighted = false;
    // The pointer is over the control.
    bool over = false;

    // A duration in seconds, or none for at once. The base does nothing: prompts and palette
    // buttons are faded through their container.
    virtual void hide(std::optional<double> duration = std::nullopt);
    virtual void show(std::optional<double> duration = std::nullopt);
    // Store the value and return it (also when it is unchanged).
    virtual bool set_enabled(bool value);
    virtual bool set_gamepad(bool value);
    virtual bool set_highlighted(bool value);
};
