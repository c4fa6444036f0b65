// The skip button's auto-hide timer.
#include "hud/buttons/Skip.h"

#include "platform/Actuator.h"
#include "platform/Tween.h"
#include "render/Spritesheets.h"

namespace buttons {

Skip::Skip() : Button(Spritesheets::get("Skip"), nullptr) {
    hit->setWidth(hit->width() + 8);
    hit->setHeight(hit->height() + 8);
}

Skip::~Skip() {
    // The timer calls back into this button: it must not outlive it.
    if (hideTimer) platform::Tween::stop(hideTimer, false, false);
}

void Skip::show(std::optional<double> duration) {
    Button::show(duration);
    if (hideTimer) platform::Tween::stop(hideTimer, false, false);
    hideTimer = platform::Tween::timer(3);
    hideTimer->onComplete([this] { autoHide(); });
}

void Skip::autoHide() {
    hide(0.5);
    hideTimer = nullptr;
}

} // namespace buttons
