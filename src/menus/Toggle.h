// An option for an on/off setting: its label with a tick (on) or a cross (off) drawn under it.
#pragma once

#include <memory>
#include <string>

#include "menus/Bubble.h"
#include "platform/Shape.h"

class Toggle : public Bubble {
  public:
    Toggle(const std::string& label, bool initial);

    std::shared_ptr<platform::Shape> control;
    bool on = false;

    void layout() override;
    virtual void setOn(bool value);
    virtual void drawControl();
};
