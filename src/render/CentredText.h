// A block of centred, wrapped text in the title font at 48 pixels, laid out in a design column
// 756 pixels wide and kept scaled and centred in the screen's safe area while it is on the stage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "platform/geom/Rectangle.h"

class CentredText : public platform::Sprite {
  public:
    static constexpr const char* FONT = "fonts/Mathlete-Skinny.otf";
    static constexpr double DESIGN_WIDTH = 756;
    static constexpr double DESIGN_HEIGHT = 504;

    // Throws "Asset does not exist: fonts/Mathlete-Skinny.otf" without the font.
    CentredText(const std::string& text, std::uint32_t color);

    // The text field, centred on this object's origin.
    std::shared_ptr<platform::TextField> label;

    virtual void onAddedToStage(platform::Event& event);
    virtual void onRemovedFromStage(platform::Event& event);
    virtual void onEnterFrame(platform::Event& event);
    // Scales the design column to fit the safe area and centres it there.
    virtual void layout();

  private:
    platform::ListenerToken frameToken_;
};
