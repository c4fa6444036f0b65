// The base control's do-nothing fades and plain setters.
#include "hud/HUDElement.h"

// Stores a control's flags and leaves fading empty for derived kinds to override; the setters
// neither redraw nor compare with the old value.
void HUDElement::hide(std::optional<double>) {}

void HUDElement::show(std::optional<double>) {}

bool HUDElement::set_enabled(bool value) {
    enabled = value;
    return enabled;
}

bool HUDElement::set_gamepad(bool value) {
    gamepad = value;
    return gamepad;
}

bool HUDElement::set_highlighted(bool value) {
    highlighted = value;
    return highlighted;
}
