// The frame clock: whole 1/30 s and 1/60 s steps from uneven display frames, remainders carried.
#include <gtest/gtest.h>

#include <vector>

#include "entities/Frames.h"

namespace {

struct ClockRig {
    double now;
    explicit ClockRig(double start = 100.0) : now(start) {
        Frames::reset();
        Frames::setClock([this] { return now; });
        Frames::init();
    }
    ~ClockRig() { Frames::setClock({}); }
};

} // namespace

TEST(Frames, FirstTickCountsOneAndIsOdd) {
    ClockRig rig;
    EXPECT_EQ(Frames::count, 0);
    EXPECT_TRUE(Frames::even);
    Frames::tick();
    EXPECT_EQ(Frames::count, 1);
    EXPECT_TRUE(Frames::odd);
    EXPECT_FALSE(Frames::even);
    EXPECT_EQ(Frames::framesAt30, 0);
    EXPECT_EQ(Frames::framesAt60, 0);
}

TEST(Frames, TwelveMillisecondFramesCarryTheirRemainders) {
    ClockRig rig;
    std::vector<int> at60, at30;
    for (int i = 0; i < 8; ++i) {
        rig.now += 0.012;
        Frames::tick();
        at60.push_back(Frames::framesAt60);
        at30.push_back(Frames::framesAt30);
    }
    EXPECT_EQ(at60, (std::vector<int>{0, 1, 1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(at30, (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Frames::count, 8);
}

TEST(Frames, StepBoundariesAndStalls) {
    ClockRig rig(0.0); // from 0 the sum below is exactly one step length
    // Exactly one step length after the last counted step counts the step.
    rig.now = Frames::lastFrameAt60 + Frames::frameLengthAt60;
    Frames::tick();
    EXPECT_EQ(Frames::framesAt60, 1);
    // Less than a step after the last counted one: no steps, but the frame still counts.
    rig.now += 0.001;
    Frames::tick();
    EXPECT_EQ(Frames::framesAt60, 0);
    EXPECT_EQ(Frames::framesAt30, 0);
    EXPECT_EQ(Frames::count, 2);

    ClockRig stalled;
    stalled.now += 2.0;
    Frames::tick();
    EXPECT_EQ(Frames::framesAt30, 60);
    EXPECT_EQ(Frames::framesAt60, 120);
}
