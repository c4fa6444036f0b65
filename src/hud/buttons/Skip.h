// The touch button that skips the ending: shown when a touch asks for it, it hides itself again
// three seconds after it was last shown. Its hit area is 8 wider and 8 taller.
#pragma once

#include <memory>

#include "hud/buttons/Button.h"

namespace platform {
class Actuator;
}

namespace buttons {

class Skip : public Button {
  public:
    Skip();
    ~Skip() override;

    std::shared_ptr<platform::Actuator> hideTimer;

    void show(std::optional<double> duration = std::nullopt) override;
    virtual void autoHide();
};

} // namespace buttons
