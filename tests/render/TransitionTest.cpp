// Full-screen fades on a clock the test moves: their curves, timings, callbacks and visibility, and
// their size on the stage.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Clock.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/Transition.h"

namespace {

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::Tween::reset();
        stage->addChild(fade);
    }
    void TearDown() override { platform::Tween::reset(); }
    // Moves the clock to t seconds and runs a frame (the tweens step on it).
    void at(double t) {
        clock.set(t);
        stage->enterFrame();
    }

    platform::ManualClock clock{0};
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(756, 504);
    std::shared_ptr<Transition> fade = std::make_shared<Transition>(0x423F50);
};

TEST_F(TransitionTest, StartsHiddenAndCoversTheStage) {
    EXPECT_EQ(fade->alpha(), 0);
    EXPECT_FALSE(fade->visible());
    EXPECT_DOUBLE_EQ(fade->width(), 756);
    EXPECT_DOUBLE_EQ(fade->height(), 504);
    stage->resize(1440, 900);
    EXPECT_DOUBLE_EQ(fade->width(), 1440);
    EXPECT_DOUBLE_EQ(fade->height(), 900);
    // Off the stage it no longer follows; added again, it covers the new size.
    stage->removeChild(fade);
    stage->resize(800, 600);
    EXPECT_DOUBLE_EQ(fade->width(), 1440);
    stage->addChild(fade);
    EXPECT_DOUBLE_EQ(fade->width(), 800);
    EXPECT_DOUBLE_EQ(fade->height(), 600);
}

TEST_F(TransitionTest, TransitionCoversCallsBackOnceAndUncovers) {
    int called = 0;
    double alphaWhenCalled = -1;
    fade->transition(1, [&] {
        ++called;
        alphaWhenCalled = fade->alpha();
    });
    struct Sample {
        double t;
        double alpha;
        bool visible;
        int called;
    };
    const Sample samples[] = {
        {0.0, 0.0, true, 0},  // visible as soon as a fade towards 1 starts
        {0.5, 0.75, true, 0}, // quadratic ease-out: 1 - (1 - 0.5)^2
        {1.0, 1.0, true, 1},  // covered: the callback runs, the fade-out starts
        {1.5, 0.75, true, 1}, // quadratic ease-in: 1 - 0.5^2
        {2.0, 0.0, false, 1}, // uncovered and hidden after 2 s in all
        {3.0, 0.0, false, 1},
    };
    for (const auto& s : samples) {
        at(s.t);
        EXPECT_NEAR(fade->alpha(), s.alpha, 1e-9) << s.t;
        EXPECT_EQ(fade->visible(), s.visible) << s.t;
        EXPECT_EQ(called, s.called) << s.t;
    }
    EXPECT_EQ(alphaWhenCalled, 1.0);
}

TEST_F(TransitionTest, ShowAndHideTakeAThirdOfASecondByDefault) {
    bool shown = false, hidden = false;
    fade->show(std::nullopt, [&] { shown = true; });
    at(0.3);
    EXPECT_FALSE(shown);
    at(1.0 / 3.0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fade->alpha(), 1);
    fade->hide(std::nullopt, [&] { hidden = true; });
    at(0.6);
    EXPECT_FALSE(hidden);
    at(2.0 / 3.0 + 1e-9);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(fade->visible());
}

TEST_F(TransitionTest, AnimateEndsAtItsAlpha) {
    struct Case {
        double alpha;
        bool visible;
    };
    for (const Case& c : {Case{0.6, true}, Case{0.0, false}}) {
        fade->animate(0.5, c.alpha);
        at(clock.time() + 0.5);
        EXPECT_DOUBLE_EQ(fade->alpha(), c.alpha);
        EXPECT_EQ(fade->visible(), c.visible);
    }
}

TEST_F(TransitionTest, ANewerFadeTakesOverFromARunningOne) {
    bool shownCalled = false;
    fade->show(1, [&] { shownCalled = true; });
    at(0.5);
    fade->hide(0.5);
    at(1.0);
    at(2.0);
    EXPECT_FALSE(shownCalled);
    EXPECT_EQ(fade->alpha(), 0);
    EXPECT_FALSE(fade->visible());
}

TEST_F(TransitionTest, AFadeWithoutDurationHappensAtOnceAndStillCallsBack) {
    int called = 0;
    fade->show(0, [&] { ++called; });
    EXPECT_EQ(fade->alpha(), 1);
    EXPECT_TRUE(fade->visible());
    EXPECT_EQ(called, 1);
    fade->transition(0, [&] { ++called; });
    EXPECT_EQ(called, 2);
    EXPECT_EQ(fade->alpha(), 0);
    EXPECT_FALSE(fade->visible());
    at(1);
    EXPECT_EQ(called, 2);
}

} // namespace
