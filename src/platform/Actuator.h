// A running tween or timer, as returned by Tween::tween and Tween::timer. Its settings chain:
//   Tween::tween(target, 0.5, {alpha})->ease(ease::cubicOut).delay(1).onComplete([] { ... });
// Settings take effect from the next update, so set them in the same statement that starts it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Ease.h"
#include "platform/TweenProperty.h"
#include "platform/TweenTarget.h"

namespace platform {

class Actuator {
  public:
    Actuator(TweenTarget target, double duration, std::vector<TweenProperty> properties, double createdAt);

    Actuator& ease(Ease e);
    Actuator& delay(double seconds);
    Actuator& onComplete(std::function<void()> fn);
    Actuator& onUpdate(std::function<void()> fn);
    // Alpha properties drive visibility unless this is switched off (on by default).
    Actuator& autoVisible(bool on);
    // Runs the tween this many more times after the first (-1: for ever).
    Actuator& repeat(int times = -1);
    // On each repeat, runs back towards the start (the return leg eases with ease(1 - p)).
    Actuator& reflect(bool on = true);

    // Still running (or waiting for its delay, or paused).
    bool active() const { return !done_; }
    bool paused() const { return paused_; }
    double duration() const { return duration_; }
    const TweenTarget& target() const { return target_; }

  private:
    friend class Tween;

    struct Track {
        TweenProperty property;
        double start = 0;
    };

    bool hasProperty(const std::string& name) const;
    void write(const Track& track, double value, bool last) const;
    void applyEnd();
    // Advances to the given time; returns true when the tween has just finished.
    bool advance(double now);

    TweenTarget target_;
    double duration_;
    std::vector<Track> tracks_;
    double createdAt_;
    double delay_ = 0;
    Ease ease_ = ease::expoOut;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    bool autoVisible_ = true;
    int repeat_ = 0;
    bool reflect_ = false;
    bool reversed_ = false;
    double cycleOffset_ = 0; // whole cycles already run, in seconds
    bool initialized_ = false;
    bool paused_ = false;
    double pausedAt_ = 0;
    bool done_ = false;
    bool isTimer_ = false;
};

} // namespace platform
