// The in-play overlay with the menu, undo and reset controls (and skip on touch screens): scaled
// and placed inside the safe area, faded in and out as one group, switched between key names and
// gamepad glyphs. The rest of the game decides when it shows and which controls are available.
#pragma once

#include <memory>
#include <optional>

#include "hud/ControlsVisibilityState.h"
#include "hud/HUDElement.h"
#include "hud/HUDServices.h"
#include "platform/Event.h"
#include "platform/Sprite.h"

class TouchButtons;

class HUD : public platform::Sprite {
  public:
    // Design size of the screen the HUD is laid out for.
    static constexpr double DESIGN_WIDTH = 756;
    static constexpr double DESIGN_HEIGHT = 504;

    // A factor of the scale on mobile platforms (the development keys change it).
    static inline double debugScale = 1.0;

    // Must run on the main thread. Throws when a control's sheet is missing, and on touch screens
    // when no maker of touch buttons is connected.
    HUD();

    bool gamepad = false;
    // Holds menu, reset and undo; in prompt form its own drawing is the shaded panel behind them.
    std::shared_ptr<platform::Sprite> controls;
    std::shared_ptr<HUDElement> menu;
    std::shared_ptr<HUDElement> reset;
    std::shared_ptr<HUDElement> undo;
    // Touch screens only.
    std::shared_ptr<HUDElement> skip;
    ControlsVisibilityState state = ControlsVisibilityState::Shown;

    // Called from another thread, hide, show, onResize and set_gamepad make their change on the
    // main thread at the start of the next frame.
    // Fade the control group out or in over a duration in seconds; none (or 0) is at once.
    virtual void hide(std::optional<double> duration = std::nullopt);
    virtual void show(std::optional<double> duration = std::nullopt);
    virtual void setProperties(std::optional<double> duration, double alpha, bool visible,
                               ControlsVisibilityState transit, ControlsVisibilityState target);
    virtual void onResize();
    // Scales and places the controls and redraws the panel. Off the stage there is nothing to
    // measure: the layout waits until the HUD reaches the stage.
    virtual void draw();
    virtual bool set_gamepad(bool value);
    // Switches the controls between touch buttons (with skip) and key prompts, as a desktop with a
    // touch screen changes between touch and the keys. The new controls take over the enabled and
    // highlighted marks of the old ones; each form is made once and kept.
    virtual bool set_touchscreen(bool value);
    // Whether the controls are touch buttons.
    bool touchscreen() const { return touch_; }

    // min(safe width / 756, safe height / 504) on the desktop; a safe area of no size keeps the
    // last usable scale, so controls never shrink to nothing or grow without bound.
    static double getScale(const platform::Stage& stage);
    // Forgets the last usable scale, debugScale and the connected touch buttons (tests).
    static void resetStatics();

    // The maker of the touch screens' buttons, connected once at start-up.
    static void useTouchButtons(TouchButtons& buttons);
    static bool touchButtonsConnected();

    // Whether a layout is waiting for the stage.
    bool layoutPending() const { return layoutPending_; }

  private:
    // Off the main thread: hands `change` to the main thread (run while this HUD lives) and answers
    // true, so the caller stops.
    template <class Change> bool deferred(Change change) {
        std::weak_ptr<platform::DisplayObject> weak = self();
        return HUDServices::deferredToMainThread([weak, change] {
            if (weak.lock()) change();
        });
    }

    // The controls of the form not in use: menu, reset, undo, skip.
    struct Form {
        std::shared_ptr<HUDElement> menu, reset, undo, skip;
    };
    Form touchForm_;
    Form promptForm_;
    bool touch_ = false;
    bool layoutPending_ = false;
    platform::ListenerToken addedToken_;
};
