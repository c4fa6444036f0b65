// Frame clock steps; the last-step times move by whole step lengths so remainders carry over.
#include "entities/Frames.h"

#include <chrono>

namespace {

// Counts frames and turns elapsed seconds into whole steps at two rates. init stamps both
// last-step times, each tick moves them forward, and setClock swaps the time source both read.
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::function<double()>& frameClock() {
    static std::function<double()> c = monotonicSeconds;
    return c;
}

} // namespace

void Frames::init() {
    set_count(0);
    double now = frameClock()();
    lastFrameAt30 = now;
    lastFrameAt60 = now;
}

void Frames::tick() {
    set_count(count + 1);
    double now = frameClock()();
    framesAt30 = 0;
    while (now - lastFrameAt30 >= frameLengthAt30) {
        // Being 2.5 lengths behind gives two steps here and leaves half a length for the next
        // tick.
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

void Frames::setClock(std::function<double()> c) {
    frameClock() = c ? std::move(c) : monotonicSeconds;
}

// Run init before the next tick: from a last-step time of zero, tick would count every step since
// the clock's origin.
void Frames::reset() {
    framesAt30 = framesAt60 = count = 0;
    even = odd = false;
    lastFrameAt30 = lastFrameAt60 = 0;
}
