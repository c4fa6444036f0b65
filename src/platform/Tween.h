// The tween engine: moves numeric properties of objects towards end values over time, and runs
// delayed calls (timers). Main thread only; advanced once per frame by Tween::update(now), which
// the stage's enter-frame listener at priority 0 calls with Clock::now().
//
// Semantics the game relies on:
// - tween(target, seconds, properties) with overwrite on (the default) stops, as a whole, every
//   running tween of the target that moves any of the new properties: the stopped tween's other
//   properties stay where they are, and neither its update nor its completion runs. Overwrite off
//   leaves older tweens alone.
// - A duration of 0 or less writes the end values at once; that tween never completes (its
//   onComplete never runs).
// - stop with the default arguments (complete false, sendEvent true), whether given the target (and
//   optionally property names: then only its tweens that move any of them; all of them otherwise) or
//   one tween's handle, ends the tweens where they are and runs their update and completion once,
//   at once, inside the call. complete = true first jumps to the end values; sendEvent = false
//   skips the handlers.
// - apply(target, properties) stops those properties that way, then writes the values.
// - timer(seconds) is a tween without properties; its completion runs on an update at or after the
//   time, never inside the call that started it. It stops like a tween (by its handle).
// - pause/resume per target, pauseAll/resumeAll (timers included); paused time does not count.
// - An alpha property (one with setVisible) sets visible = alpha > 0 on every write, and visible at
//   the start of a tween towards a value above 0, unless autoVisible(false).
// - The default ease is exponential ease-out. Completions may start and stop tweens.
// - A tween whose shared-owned target has been destroyed is dropped without being touched.
//
// Example:
//   auto view = std::make_shared<View>();
//   platform::Tween::tween(view, 0.3,
//                          {platform::TweenProperty::of("volume", view.get(), &View::get_volume,
//                                                       &View::set_volume, 0.0)})
//       ->ease(platform::ease::cubicIn)
//       .onComplete([] { platform::log("faded"); });
//   platform::Tween::timer(1.0)->onComplete([] { ... });
//   platform::Tween::stop(view);          // completions run now, values stay
//   platform::Tween::stop(handle, false, false); // ends one tween, no handlers
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Actuator.h"

namespace platform {

class Tween {
  public:
    static std::shared_ptr<Actuator> tween(const TweenTarget& target, double seconds,
                                           std::vector<TweenProperty> properties, bool overwrite = true);
    static std::shared_ptr<Actuator> timer(double seconds);
    static void apply(const TweenTarget& target, std::vector<TweenProperty> properties);

    static void stop(const TweenTarget& target, const std::vector<std::string>& properties = {},
                     bool complete = false, bool sendEvent = true);
    // Ends one tween or timer, with the same defaults as stopping by target.
    static void stop(const std::shared_ptr<Actuator>& actuator, bool complete = false, bool sendEvent = true);

    static void pause(const TweenTarget& target);
    static void resume(const TweenTarget& target);
    static void pauseAll();
    static void resumeAll();
    // Whether pauseAll holds (the window went to the background) and resumeAll has not yet come.
    static bool pausedAll();

    static bool isTweening(const TweenTarget& target);
    // Running tweens and timers.
    static std::size_t count();

    // Advances every tween and timer to the given time (seconds on Clock's scale).
    static void update(double now);

    // Drops every tween without touching anything (tests).
    static void reset();

  private:
    static void overwrite(const TweenTarget& target, const std::vector<TweenProperty>& properties);
    static void finishStopped(Actuator& actuator, bool complete, bool sendEvent);
    static void setPaused(Actuator& actuator, bool paused, double now);
};

} // namespace platform
