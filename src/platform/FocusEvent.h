// The window, or an object in it, gaining or losing the keyboard focus.
#pragma once

#include "platform/Event.h"

namespace platform {

class FocusEvent : public Event {
  public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    explicit FocusEvent(std::string type) : Event(std::move(type), true, false) {}

    EventDispatcher* relatedObject = nullptr;
};

} // namespace platform
