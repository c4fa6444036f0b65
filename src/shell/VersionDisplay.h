// The version label: "v" + version + " (" + build number + ")" in the lower left corner of the safe
// area, scaled like the HUD. Built hidden; the title screen fades it in and out.
#pragma once

#include <memory>

#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"

class VersionDisplay : public platform::Sprite {
  public:
    static constexpr double MARGIN_LEFT = 15;
    static constexpr double MARGIN_BOTTOM = 5;
    static constexpr std::uint32_t COLOR = 0x443F4C;
    static constexpr double FONT_SIZE = 16;

    // Lays itself out at once and again on every resize of the stage start-up took.
    VersionDisplay();
    ~VersionDisplay() override;

    virtual std::shared_ptr<platform::TextField> createLabel();
    virtual void layout();
    virtual void onResize(platform::Event& event);

    // The label's text: "v1.1.0 (3172)".
    static std::string text();

    std::shared_ptr<platform::TextField> label;

  private:
    platform::ListenerToken resizeToken_;
    std::weak_ptr<platform::Stage> stage_;
};
