// The frame clock: counts display frames and turns the time between them (platform::Clock, the
// game's one clock) into whole 1/30 s and 1/60 s steps, so animations keep their speed whatever the
// display's frame rate.
#pragma once

#include <limits>

class Frames {
  public:
    static inline int framesAt30 = 0;
    static inline int framesAt60 = 0;
    static inline int count = 0;
    static inline bool even = false;
    static inline bool odd = false;
    static constexpr double frameLengthAt30 = 1.0 / 30.0;
    static constexpr double frameLengthAt60 = 1.0 / 60.0;
    static inline double lastFrameAt30 = 0;
    static inline double lastFrameAt60 = 0;
    // The clock's time read by the last tick, and by the tick before it.
    static inline double tickedAt = 0;
    static inline double tickedBefore = 0;
    // What an action begun in a display frame takes as its beginning: it belongs to that frame.
    static constexpr double IN_A_FRAME = -std::numeric_limits<double>::infinity();

    static void init();
    static void tick();
    static int set_count(int value);
    // The steps of the last tick (at 60 when fast, else at 30) owed to an action that began at
    // `began`. An action begun in a display frame, or between frames at the moment of the tick
    // before, is owed them all; one begun between frames later than that (a key pressed during a
    // slow frame) only those that ended after it began, never the time it waited for its frame.
    static int stepsOwed(double began, bool fast);

    // Back to the state before init, for tests.
    static void reset();
};
