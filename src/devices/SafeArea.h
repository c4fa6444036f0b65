// The screen's safe area: the stage minus the screen's insets, in stage pixels. Every layout that
// keeps clear of notches and rounded corners (HUD, menus, bubbles, labels, titles, cameras) reads it.
// On this platform the insets are all 0, so it is the whole stage.
#pragma once

#include <memory>

#include "platform/EventDispatcher.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class Event;
class Stage;
} // namespace platform

namespace extension::safearea {

class SafeArea {
  public:
    SafeArea() = delete;

    struct Insets {
        double top = 0;
        double bottom = 0;
        double left = 0;
        double right = 0;
    };

    static inline std::weak_ptr<platform::Stage> stage;
    static inline double paddingTop = 0;
    static inline double paddingBottom = 0;
    static inline double paddingLeft = 0;
    static inline double paddingRight = 0;
    // Null before init; replaced as a whole by every update, never changed in place.
    static inline std::shared_ptr<const platform::Rectangle> safeArea;

    // Takes the stage, computes the area, and follows the stage's resizes. Called first of the
    // start-up services, so its resize listener runs before every other layout listener.
    static void init(const std::shared_ptr<platform::Stage>& stage);
    static void update();
    static void onResize(platform::Event& event);
    // A new record on every read: this platform has no insets.
    static Insets get_safeAreaInsets();

    // The area as a value: the whole stage when init has not run.
    static platform::Rectangle rectangleFor(const platform::Stage& stage);

    // Forgets the stage and the area (tests).
    static void reset();

  private:
    static inline platform::ListenerToken resizeToken_;
};

} // namespace extension::safearea
