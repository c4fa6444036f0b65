// A control that only informs: it takes no pointer input and dims itself while its action is
// unavailable (alpha 0.3, fading over 0.3 seconds).
#pragma once

#include "hud/HUDElement.h"
#include "platform/Event.h"

class Prompt : public HUDElement {
  public:
    Prompt();

    bool set_enabled(bool value) override;
    // The first arrival on the stage shows the alpha for `enabled` at once.
    virtual void onAddedToStage(platform::Event& event);
    // Fades the alpha to the value `enabled` calls for over the duration.
    virtual void draw(double duration);

  private:
    platform::ListenerToken addedToken_;
};
