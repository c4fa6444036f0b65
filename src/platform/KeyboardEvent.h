// A key pressed or released: browser-style key code, the character, and the modifier keys held.
#pragma once

#include <cstdint>

#include "platform/Event.h"

namespace platform {

class KeyboardEvent : public Event {
  public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type, int keyCode = 0, std::uint32_t charCode = 0)
        : Event(std::move(type), true, false), keyCode(keyCode), charCode(charCode) {}

    int keyCode = 0;
    std::uint32_t charCode = 0;
    bool altKey = false;
    bool ctrlKey = false;
    bool shiftKey = false;
    // True when the system repeats a held key; such presses still arrive as key-down events.
    bool repeat = false;
};

} // namespace platform
