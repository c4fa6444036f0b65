// Frame clock steps; the last-step times move by whole step lengths so remainders carry over.
#include "render/Frames.h"

#include "platform/Clock.h"

void Frames::init() {
    set_count(0);
    double now = platform::Clock::now();
    lastFrameAt30 = now;
    lastFrameAt60 = now;
    tickedAt = tickedBefore = now;
}

void Frames::tick() {
    set_count(count + 1);
    double now = platform::Clock::now();
    tickedBefore = tickedAt;
    tickedAt = now;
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

int Frames::stepsOwed(double began, bool fast) {
    const int counted = fast ? framesAt60 : framesAt30;
    if (began <= tickedBefore) return counted;
    // The last tick's steps ended at the last counted step's end and whole step lengths before it.
    const double length = fast ? frameLengthAt60 : frameLengthAt30;
    const double last = fast ? lastFrameAt60 : lastFrameAt30;
    int owed = 0;
    while (owed < counted && last - owed * length > began)
        ++owed;
    return owed;
}

void Frames::reset() {
    framesAt30 = framesAt60 = count = 0;
    even = odd = false;
    lastFrameAt30 = lastFrameAt60 = 0;
    tickedAt = tickedBefore = 0;
}
