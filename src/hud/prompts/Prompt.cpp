// Dimming of a prompt, with its fade on the tween engine.
#include "hud/prompts/Prompt.h"

#include "hud/HUDServices.h"
#include "platform/Tween.h"
#include "render/DisplayObjectTools.h"

Prompt::Prompt() {
    HUDServices::requireMainThread("A prompt");
    down = false;
    // A new prompt shows at full alpha already, so the fade a change of `enabled` would start has
    // nothing to do here (and this object is not yet shared, which a tween needs).
    enabled = true;
    setMouseChildren(false);
    setMouseEnabled(false);
    over = false;
    addedToken_ =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
}

bool Prompt::set_enabled(bool value) {
    if (value == enabled) return enabled;
    enabled = value;
    draw(0.3);
    return enabled;
}

void Prompt::onAddedToStage(platform::Event&) {
    removeEventListener(addedToken_);
    addedToken_ = {};
    draw(0);
}

void Prompt::draw(double duration) {
    const double target = enabled ? 1.0 : 0.3;
    auto me = self();
    if (!me) {
        setAlpha(target);
        return;
    }
    // A duration of 0 stops a running fade and sets the alpha at once.
    platform::Tween::tween(me, duration, {tweenProperty("alpha", target)})->onUpdate([this] {
        DisplayObjectTools::forceBitmapCacheRefresh(this);
    });
}
