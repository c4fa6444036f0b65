// The monotonic clock the frame loop, the tweens and the game read, in seconds. Tests swap in a
// source they control.
#pragma once

#include <functional>

namespace platform {

class Clock {
  public:
    // Seconds since the clock was first read (or since reset), never going backwards.
    static double now();
    // Milliseconds since the epoch, from the wall clock (the times stamped on saves and pictures).
    static double wallMillis();
    // Replaces the time source; an empty function restores the steady clock.
    static void setSource(std::function<double()> source);
    // Replaces the wall clock's source (milliseconds since the epoch); an empty function restores
    // the system's wall clock.
    static void setWallSource(std::function<double()> source);
    // Restores the steady clock and the system's wall clock and starts counting from zero again.
    static void reset();
};

// A clock a test moves by hand: installs itself on construction, restores the steady clock after.
class ManualClock {
  public:
    explicit ManualClock(double start = 0) : time_(start) {
        Clock::setSource([this] { return time_; });
    }
    ~ManualClock() { Clock::setSource({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double time() const { return time_; }
    void set(double seconds) { time_ = seconds; }
    void advance(double seconds) { time_ += seconds; }

  private:
    double time_;
};

} // namespace platform
