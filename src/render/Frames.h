// The frame clock: counts display frames and turns the time between them (platform::Clock, the
// game's one clock) into whole 1/30 s and 1/60 s steps, so animations keep their speed whatever the
// display's frame rate.
#pragma once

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

    static void init();
    static void tick();
    static int set_count(int value);

    // Back to the state before init, for tests.
    static void reset();
};
