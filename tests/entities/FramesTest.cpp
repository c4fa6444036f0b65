// The frame clock: whole 1/30 s and 1/60 s steps from uneven display frames, remainders carried, all
// read from the game's one clock, which also moves the tweens and timers in the same frames.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AnimationRig.h"
#include "model/SignalThing.h"
#include "platform/Application.h"
#include "platform/Event.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/Animation.h"
#include "render/Animator.h"
#include "render/Frames.h"
#include "support/FreshStart.h"

namespace {

// The game's clock at a start time, and the frame clock initialised there.
struct ClockRig {
    testsupport::FreshStart fresh;
    explicit ClockRig(double start = 100.0) {
        fresh.clock.set(start);
        Frames::init();
    }
    void advance(double seconds) { fresh.clock.advance(seconds); }
    void set(double seconds) { fresh.clock.set(seconds); }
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
        rig.advance(0.012);
        Frames::tick();
        at60.push_back(Frames::framesAt60);
        at30.push_back(Frames::framesAt30);
    }
    EXPECT_EQ(at60, (std::vector<int>{0, 1, 1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(at30, (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Frames::count, 8);
}

TEST(Frames, StepBoundariesAndStalls) {
    {
        ClockRig rig(0.0); // from 0 the sum below is exactly one step length
        // Exactly one step length after the last counted step counts the step.
        rig.set(Frames::lastFrameAt60 + Frames::frameLengthAt60);
        Frames::tick();
        EXPECT_EQ(Frames::framesAt60, 1);
        // Less than a step after the last counted one: no steps, but the frame still counts.
        rig.advance(0.001);
        Frames::tick();
        EXPECT_EQ(Frames::framesAt60, 0);
        EXPECT_EQ(Frames::framesAt30, 0);
        EXPECT_EQ(Frames::count, 2);
    }
    ClockRig stalled;
    stalled.advance(2.0);
    Frames::tick();
    EXPECT_EQ(Frames::framesAt30, 60);
    EXPECT_EQ(Frames::framesAt60, 120);
}

// Only the game's clock moves. A display frame runs as the game's does: the main object's
// enter-frame listener ticks the frame clock and steps the animators, then the stage's own listener
// steps the tweens. The animation, a 0.3 s tween and a 0.3 s timer all follow the same time.
TEST(Frames, OneClockMovesAnimationsTweensAndTimersTogether) {
    ClockRig rig(0.0);
    auto stage = std::make_shared<platform::Stage>(64, 64);
    auto main = std::make_shared<platform::Sprite>();
    stage->addChild(main);
    SignalThing update;
    main->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
        Frames::tick();
        update.dispatch();
    });

    auto animator = longAnimator(update);
    animator->play("long", 0, true);

    struct Box {
        double x = 0;
        double get_x() const { return x; }
        void set_x(double v) { x = v; }
    };
    auto box = std::make_shared<Box>();
    bool tweenDone = false;
    platform::Tween::tween(box, 0.3,
                           {platform::TweenProperty::of("x", box.get(), &Box::get_x, &Box::set_x, 10)})
        ->ease(platform::ease::linear)
        .onComplete([&] { tweenDone = true; });
    bool timerFired = false;
    platform::Tween::timer(0.3)->onComplete([&] { timerFired = true; });

    // Frames 71.3 ms apart: 4.278 steps of 1/60 s each, so no frame lands on a step boundary.
    std::vector<int> shown;
    std::vector<int> tenthsOfX;
    std::vector<bool> done, fired;
    for (int k = 1; k <= 6; ++k) {
        rig.set(0.0713 * k);
        stage->enterFrame();
        shown.push_back(animator->frameIndex);
        tenthsOfX.push_back(static_cast<int>(box->x * 10));
        done.push_back(tweenDone);
        fired.push_back(timerFired);
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 8, 12, 17, 21, 25}));
    EXPECT_EQ(tenthsOfX, (std::vector<int>{23, 47, 71, 95, 100, 100}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(fired, done);
}

// A slow display frame is caught up by the animations that ran through it, not by one begun after
// it: an animation begun between frames (by a key pressed during the slow frame, handled before the
// next frame's tick) steps only for the time since it began, as a tween begun with it would; one
// begun inside a frame belongs to that frame and catches up the slow frame after it as before.
TEST(Frames, AnAnimationBegunBetweenFramesStepsOnlyForTheTimeSinceItBegan) {
    const struct {
        const char* name;
        bool betweenFrames;
        int shown;
    } cases[] = {
        // Begun at 0.35 s; of the steps up to 0.37 s only the one ending at 11/30 s is its own.
        {"begun between frames after the slow frame", true, 1},
        // Begun in the frame at 0.04 s: every step up to 0.37 s, from 2/30 s to 11/30 s.
        {"begun in the frame before the slow frame", false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig(0.0);
        auto app = platform::Application::createHeadless(64, 64);
        auto main = std::make_shared<platform::Sprite>();
        app->stage().addChild(main);
        SignalThing update;
        auto animator = longAnimator(update);
        bool startInFrame = false;
        main->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
            Frames::tick();
            update.dispatch();
            if (startInFrame) animator->play("long");
            startInFrame = false;
        });
        auto frame = [&](double seconds) {
            rig.advance(seconds);
            app->frame();
        };
        frame(0.02);
        startInFrame = !c.betweenFrames;
        frame(0.02);
        // The slow frame: 0.31 s before the next frame's input.
        rig.advance(0.31);
        if (c.betweenFrames) animator->play("long");
        ASSERT_EQ(animator->frameIndex, 0);
        frame(0.02);
        EXPECT_EQ(animator->frameIndex, c.shown);
    }
}
