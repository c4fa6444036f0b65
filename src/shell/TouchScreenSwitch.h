// A desktop whose screen takes touches plays in two forms: a finger puts the game into its touch
// form (touch buttons, the skip button, swipe hints), a key press puts it back into the key form.
// The development platform's mouse stands in for the finger.
#pragma once

#include <memory>

#include "platform/DisplayObject.h"
#include "platform/EventDispatcher.h"

class TouchScreenSwitch {
  public:
    TouchScreenSwitch() = delete;

    // Listens to the touch hub and the keys: a touch that ends during the ending, and on a desktop
    // the changes of form (a mobile platform's form never changes).
    static void install();
    static bool installed() { return installed_; }
    // Sets Main::touchscreen and switches the HUD's controls; the swipe hints are made on the
    // first switch into the touch form.
    static void set(bool touch);
    // On touch screens a tap on the thought bubble closes it at once. Called once the scene exists.
    static void listenToBubble();
    // Stops listening (tests).
    static void reset();

  private:
    static inline bool installed_ = false;
    static inline platform::ListenerToken beginToken_;
    static inline platform::ListenerToken endToken_;
    static inline platform::ListenerToken keyToken_;
    static inline std::weak_ptr<platform::DisplayObject> bubble_;
    static inline platform::ListenerToken bubbleToken_;
};
