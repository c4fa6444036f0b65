// Frame clock steps; the last-step times move by whole step lengths so remainders carry over.
#include "render/Frames.h"

#include "platform/Clock.h"

void Frames::init() {
    set_count(0);
    double now = platform::Clock::now();
    lastFrameAt30 = now;
    lastFrameAt60 = now;
}

void Frames::tick() {
    set_count(count + 1);
    double now = platform::Clock::now();
    framesAt30 = 0;
    while (now - lastFrameAt30 >= frameLengthAt30) {
        lastFrameAt30 += frameLengthAt30;
        ++framesAt30;
    }
    framesAt60 = 0;
    while (now - lastFrameAt60 >= frameLengthAt60) {
        lastFrameAt60 += frameLengthAt60;
        ++framesAt60;
    }
}

int Frames::set_count(int value) {
    count = value;
    odd = (value & 1) != 0;
    even = !odd;
    return value;
}

void Frames::reset() {
    framesAt30 = framesAt60 = count = 0;
    even = odd = false;
    lastFrameAt30 = lastFrameAt60 = 0;
}
