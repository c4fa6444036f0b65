// The tween engine on a clock the test moves: takeover, instant tweens, stop/apply handlers by target
// and by handle, timers, pausing, the alpha/visible tie, delays, re-entrant completions, dead targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Tween.h"

using platform::Tween;
using platform::TweenProperty;

namespace {

// Target of the tweens. x goes through a getter and a setter, alpha through lambdas on the field.
// The write counter shows whether the setter ran even when the value would look the same.
struct TweenBox {
    double x = 0;
    double alpha = 1;
    bool visible = true;
    int writes = 0; // side effects of the setter
    double get_x() const { return x; }
    void set_x(double v) {
        x = v;
        ++writes;
    }
};

// Fresh state for one case. Properties point into box and the logging callbacks hold this, so the
// context must outlive the tweens made with it.
struct Ctx {
    platform::ManualClock clock;
    std::shared_ptr<TweenBox> box = std::make_shared<TweenBox>();
    std::vector<std::string> log;

    TweenProperty x(double end) {
        return TweenProperty::of("x", box.get(), &TweenBox::get_x, &TweenBox::set_x, end);
    }
    TweenProperty alpha(double end) {
        // A plain pointer, so the property itself does not keep the box alive. The last member of
        // the property receives the visibility that goes with the alpha.
        TweenBox* b = box.get();
        return TweenProperty{"alpha", [b] { return b->alpha; }, [b](double v) { b->alpha = v; }, end,
                             [b](bool v) { b->visible = v; }};
    }
    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    // Moves the clock and steps the engine, as a frame does.
    void at(double t) {
        // The clock moves first, so a tween started by a handler during the update begins at t and
        // not at the previous frame's time.
        clock.set(t);
        Tween::update(t);
    }
    void expectX(double v) { EXPECT_NEAR(box->x, v, 1e-9) << "at " << clock.time(); }
};

// One scenario with its expected log, compared whole: the order of entries counts, and an extra or
// missing handler call fails the case.
struct Case {
    const char* name;
    std::function<void(Ctx&)> run;
    std::vector<std::string> log;
};

// 1 - 1/32 = 0.96875, so a tween from 0 to 10 stands at 9.6875 half way.
const double expoHalf = 1 - std::pow(2.0, -5); // exponential ease-out at half time

// Times given to at() are absolute and each case begins at 0, so a one-second tween started first
// is half way at 0.5.
const std::vector<Case> cases = {
    {"linear tween reaches the end value and completes once",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->ease(platform::ease::linear).onComplete(c.note("done"));
         c.at(0.5);
         c.expectX(5);
         c.at(1.0);
         c.expectX(10);
         // A further update after the end, to show that the completion does not run twice.
         c.at(2.0);
         EXPECT_EQ(Tween::count(), 0u);
     },
     {"done"}},
    {"the default ease is exponential ease-out",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)});
         c.at(0.5);
         c.expectX(10 * expoHalf);
     },
     {}},
    {"a new tween of the same property replaces the running one without its completion",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->ease(platform::ease::linear).onComplete(c.note("A"));
         c.at(0.5);
         Tween::tween(c.box, 1, {c.x(0)})->ease(platform::ease::linear).onComplete(c.note("B"));
         c.at(1.0);
         c.expectX(2.5); // from 5 towards 0, half way
         c.at(1.5);
         c.expectX(0);
     },
     {"B"}},
    {"overwrite off lets both tweens run and complete",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->onComplete(c.note("A"));
         // False turns overwriting off, so both tweens write x until the first ends at 1.0; the
         // second then takes x to 20 alone.
         Tween::tween(c.box, 2, {c.x(20)}, false)->onComplete(c.note("B"));
         c.at(1.0);
         c.at(2.0);
         c.expectX(20);
     },
     {"A", "B"}},
    {"a tween of one property stops a two-property tween whole, without its handlers",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10), c.alpha(0.5)})
             ->ease(platform::ease::linear)
             .onUpdate(c.note("A update"))
             .onComplete(c.note("A"));
         c.at(0.5);
         // Drops the updates logged so far, so the expected log holds only what follows the
         // takeover.
         c.log.clear();
         auto b = Tween::tween(c.box, 1, {c.alpha(0)});
         b->ease(platform::ease::linear).onComplete(c.note("B"));
         c.at(1.0);
         c.expectX(5); // the property the new tween left alone stays where the old one put it
         // The old tween had brought alpha from 1 to 0.75 by 0.5. The new one starts from there
         // towards 0 and is half way at 1.0, which gives 0.375.
         EXPECT_DOUBLE_EQ(c.box->alpha, 0.375);
         c.at(2.0);
         c.expectX(5);
         EXPECT_DOUBLE_EQ(c.box->alpha, 0);
     },
     {"B"}},
    {"overwrite off leaves a two-property tween running beside a tween of one of them",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10), c.alpha(0.5)})
             ->ease(platform::ease::linear)
             .onComplete(c.note("A"));
         Tween::tween(c.box, 2, {c.alpha(0)}, false)->onComplete(c.note("B"));
         c.at(1.0);
         c.expectX(10);
         c.at(2.0);
         EXPECT_DOUBLE_EQ(c.box->alpha, 0);
     },
     {"A", "B"}},
    {"a new tween of other properties leaves the running one alone",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->onComplete(c.note("A"));
         // Overwriting is on here, but it goes by property as well as target, so alpha does not
         // displace x.
         Tween::tween(c.box, 1, {c.alpha(0)})->onComplete(c.note("B"));
         c.at(1.0);
         c.expectX(10);
     },
     {"A", "B"}},
    {"a tween never stops a timer",
     [](Ctx& c) {
         auto t = Tween::timer(1);
         t->onComplete(c.note("timer"));
         Tween::tween(c.box, 1, {c.x(10)});
         c.at(1.0);
     },
     {"timer"}},
    {"a zero duration sets the values at once and never completes",
     [](Ctx& c) {
         // The value is written inside this call, before a handler can be attached, and the tween
         // is already inactive when it returns.
         auto a = Tween::tween(c.box, 0, {c.x(7)});
         a->onComplete(c.note("never"));
         c.expectX(7);
         EXPECT_FALSE(a->active());
         c.at(1);
         c.at(5);
         // A negative duration behaves like zero.
         Tween::tween(c.box, -1, {c.x(3)})->onComplete(c.note("never"));
         c.expectX(3);
         c.at(6);
     },
     {}},
    {"a zero duration tween still replaces a running one silently",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->onComplete(c.note("A"));
         c.at(0.5);
         // If the running tween were not removed, its last step would put x back to 10 at time 2.
         Tween::tween(c.box, 0, {c.x(1)});
         c.at(2);
         c.expectX(1);
     },
     {}},
    {"stop leaves values where they are and completes inside the call",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->ease(platform::ease::linear).onComplete(c.note("done"));
         c.at(0.5);
         // The handler runs before stop returns, which is why "done" precedes "after stop" in the
         // log.
         Tween::stop(c.box);
         c.log.push_back("after stop");
         c.expectX(5);
         c.at(1.0);
         c.expectX(5);
     },
     {"done", "after stop"}},
    {"stop with complete jumps to the end; without sendEvent the completion is skipped",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->onComplete(c.note("A"));
         c.at(0.2);
         // The empty list selects the target's tweens whatever their properties; then come
         // complete and sendEvent.
         Tween::stop(c.box, {}, true, false);
         c.expectX(10);
     },
     {}},
    {"stop by property names touches only tweens of those properties",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->onComplete(c.note("x"));
         Tween::tween(c.box, 1, {c.alpha(0.5)})->onComplete(c.note("alpha"));
         // This completion is sent at once, so "alpha" is logged before "x", although the x tween
         // was started first.
         Tween::stop(c.box, {"alpha"});
         c.at(1);
     },
     {"alpha", "x"}},
    {"apply stops a running tween with one update and one completion, then sets the values",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10), c.alpha(0)})
             ->ease(platform::ease::linear)
             .onUpdate([&c] { c.log.push_back("update at x=" + std::to_string(int(c.box->x))); })
             .onComplete([&c] { c.log.push_back("done at x=" + std::to_string(int(c.box->x))); });
         c.at(0.5);
         c.log.clear();
         // The old tween's handlers run before the new value is written: they still see x at 5,
         // not -3. Naming x alone also ends the alpha half of that tween.
         Tween::apply(c.box, {c.x(-3)});
         c.log.push_back("applied");
         c.expectX(-3);
         EXPECT_DOUBLE_EQ(c.box->alpha, 0.5); // stopped whole, where it was
         c.at(1);
         c.expectX(-3);
         EXPECT_DOUBLE_EQ(c.box->alpha, 0.5);
     },
     {"update at x=5", "done at x=5", "applied"}},
    {"a timer completes on an update at or after its time, never inside the call",
     [](Ctx& c) {
         Tween::timer(1)->onComplete(c.note("1s"));
         // Unlike a tween of zero duration, a zero timer does complete, but waits for the next
         // update, so "started" comes first.
         Tween::timer(0)->onComplete(c.note("0s"));
         c.log.push_back("started");
         c.at(0.5);
         c.at(0.999);
         c.at(1.0);
     },
     {"started", "0s", "1s"}},
    {"a timer stopped by its handle completes inside the call, once",
     [](Ctx& c) {
         auto t = Tween::timer(1);
         t->onComplete(c.note("timer"));
         Tween::stop(t);
         c.log.push_back("after stop");
         EXPECT_FALSE(t->active());
         // Stopping an inactive handle does nothing; otherwise "timer" would be logged twice.
         Tween::stop(t);
         c.at(2);
     },
     {"timer", "after stop"}},
    {"a timer stopped by its handle without events never completes",
     [](Ctx& c) {
         auto t = Tween::timer(1);
         t->onComplete(c.note("timer"));
         // The handle form takes no property list, so complete and sendEvent follow the handle
         // directly.
         Tween::stop(t, false, false);
         c.at(2);
     },
     {}},
    {"pauseAll and resumeAll hold tweens and timers; paused time does not count",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->ease(platform::ease::linear);
         Tween::timer(1)->onComplete(c.note("timer"));
         c.at(0.5);
         Tween::pauseAll();
         c.at(5);
         c.expectX(5);
         Tween::resumeAll();
         // The 4.5 seconds spent paused are left out: 0.5 before and 0.25 after make 0.75, so x is
         // 7.5. The remaining quarter ends at 5.5, for the timer as well.
         c.at(5.25);
         c.expectX(7.5);
         c.at(5.5);
         c.expectX(10);
     },
     {"timer"}},
    {"pause and resume one target leave other tweens running",
     [](Ctx& c) {
         auto other = std::make_shared<TweenBox>();
         Tween::tween(other, 1, {TweenProperty::of("x", other.get(), &TweenBox::get_x, &TweenBox::set_x, 1)})
             ->onComplete(c.note("other"));
         Tween::tween(c.box, 1, {c.x(10)})->onComplete(c.note("paused one"));
         c.at(0.5);
         Tween::pause(c.box);
         c.at(3);
         // A paused tween still counts as tweening its target.
         EXPECT_TRUE(Tween::isTweening(c.box));
         Tween::resume(c.box);
         // Half a second ran before the pause and half after it, so this update completes the
         // tween, long after the other one ended.
         c.at(3.5);
     },
     {"other", "paused one"}},
    {"alpha drives visible: a fade out hides, a fade in shows from the start",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.alpha(0)});
         c.at(0.5);
         // Partly faded is still visible; visible is cleared only when alpha arrives at 0.
         EXPECT_TRUE(c.box->visible);
         c.at(1);
         EXPECT_FALSE(c.box->visible);
         Tween::tween(c.box, 1, {c.alpha(1)});
         c.at(1); // starts now, value still 0
         EXPECT_TRUE(c.box->visible);
         c.at(2);
         EXPECT_TRUE(c.box->visible);
         // The tie also holds for an instant tween, which never has an update step.
         Tween::tween(c.box, 0, {c.alpha(0)});
         EXPECT_FALSE(c.box->visible);
     },
     {}},
    {"automatic visibility switched off leaves visible alone",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.alpha(0)})->autoVisible(false);
         c.at(1);
         // Alpha still reaches 0 through its own setter; only the visibility callback is left out.
         EXPECT_DOUBLE_EQ(c.box->alpha, 0);
         EXPECT_TRUE(c.box->visible);
     },
     {}},
    {"a delay holds the tween, which reads its start values when it begins",
     [](Ctx& c) {
         Tween::tween(c.box, 1, {c.x(10)})->ease(platform::ease::linear).delay(1).onComplete(c.note("done"));
         c.at(0.5);
         c.expectX(0);
         // x would read 0 even if the tween had written its start value, so the counter is what
         // shows that the setter was not called.
         EXPECT_EQ(c.box->writes, 0);
         // Set during the delay, so the tween must start from 6: half way at 1.5 it is 6 + (10 -
         // 6) / 2 = 8. A start value read at creation would give 5.
         c.box->x = 6;
         c.at(1.5);
         c.expectX(8);
         c.at(2);
     },
     {"done"}},
    {"a completion may stop a tween finishing in the same update and start another",
     [](Ctx& c) {
         auto other = std::make_shared<TweenBox>();
         // Both tweens are due at time 1. This one was started first, so its handler runs first
         // and silences the other before B can be logged. The engine's set of tweens therefore
         // changes while an update is going through it.
         Tween::tween(c.box, 1, {c.x(10)})->onComplete([&c, other] {
             c.log.push_back("A");
             Tween::stop(other, {}, false, false);
             Tween::tween(c.box, 1, {c.x(0)})->onComplete(c.note("C"));
         });
         Tween::tween(other, 1, {TweenProperty::of("x", other.get(), &TweenBox::get_x, &TweenBox::set_x, 1)})
             ->onComplete(c.note("B"));
         c.at(1);
         // The replacement began during this update, so it has not yet moved x from 10.
         c.expectX(10);
         c.at(2);
         c.expectX(0);
     },
     {"A", "C"}},
    {"a destroyed target is never touched and its tween is dropped",
     [](Ctx& c) {
         // This is the only owner, so the reset below destroys the box unless the tween itself
         // kept it alive. The property holds only a raw pointer, so the engine must find out that
         // the target is gone before it calls the setter.
         auto doomed = std::make_shared<TweenBox>();
         TweenBox* raw = doomed.get();
         Tween::tween(doomed, 1, {TweenProperty::of("x", raw, &TweenBox::get_x, &TweenBox::set_x, 1)})
             ->onComplete(c.note("never"));
         c.at(0.5);
         doomed.reset(); // the sanitizer build catches any write through raw after this
         c.at(1);
         EXPECT_EQ(Tween::count(), 0u);
     },
     {}},
    {"reflect with repeat runs back and forth",
     [](Ctx& c) {
         // One repeat makes two runs of a second each, the second one backwards. At 1.25 it is a
         // quarter of the way back, 10 - 2.5 = 7.5, and it completes once, at 0.
         Tween::tween(c.box, 1, {c.x(10)})
             ->ease(platform::ease::linear)
             .reflect()
             .repeat(1)
             .onComplete(c.note("done"));
         c.at(0.5);
         c.expectX(5);
         c.at(1.25);
         c.expectX(7.5);
         c.at(2);
         c.expectX(0);
     },
     {"done"}},
    {"onUpdate runs after each step's values are written",
     [](Ctx& c) {
         // A handler called before the write would log 0 and 5 instead of 5 and 10.
         Tween::tween(c.box, 1, {c.x(10)})->ease(platform::ease::linear).onUpdate([&c] {
             c.log.push_back(std::to_string(int(c.box->x)));
         });
         c.at(0.5);
         c.at(1);
     },
     {"5", "10"}},
};

} // namespace

TEST(Tween, Semantics) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine's state is static and shared by the tests, so each case starts from an empty
        // one.
        Tween::reset();
        Ctx ctx;
        c.run(ctx);
        EXPECT_EQ(ctx.log, c.log);
        // Runs while the context still exists, because tweens left over from the case hold
        // callbacks and pointers into it.
        Tween::reset();
    }
}

// Stopping a half-way linear tween of x towards 10, named by its target or by its handle, with each
// combination of complete and sendEvent: where x is left and which handlers run inside the call.
TEST(Tween, StopByTargetAndByHandleShareTheirArguments) {
    struct StopCase {
        bool byHandle;
        bool complete;
        bool sendEvent;
        double x;
        std::vector<std::string> log;
    };
    // The eight rows cover each combination of the three flags. Complete alone decides where x is
    // left, 5 or 10, and sendEvent alone decides whether the handlers run; the two ways of naming
    // the tween must not differ.
    const std::vector<StopCase> stops = {
        {false, false, true, 5, {"update 5", "done 5", "returned"}},
        {false, true, true, 10, {"update 10", "done 10", "returned"}},
        {false, false, false, 5, {"returned"}},
        {false, true, false, 10, {"returned"}},
        {true, false, true, 5, {"update 5", "done 5", "returned"}},
        {true, true, true, 10, {"update 10", "done 10", "returned"}},
        {true, false, false, 5, {"returned"}},
        {true, true, false, 10, {"returned"}},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(testing::Message() << "by handle " << s.byHandle << ", complete " << s.complete
                                        << ", sendEvent " << s.sendEvent);
        Tween::reset();
        Ctx c;
        auto handle = Tween::tween(c.box, 1, {c.x(10)});
        handle->ease(platform::ease::linear)
            .onUpdate([&c] { c.log.push_back("update " + std::to_string(int(c.box->x))); })
            .onComplete([&c] { c.log.push_back("done " + std::to_string(int(c.box->x))); });
        c.at(0.5);
        // Removes the update logged at 0.5, so what remains comes from the stop call or later.
        c.log.clear();
        if (s.byHandle)
            Tween::stop(handle, s.complete, s.sendEvent);
        else
            Tween::stop(c.box, {}, s.complete, s.sendEvent);
        c.log.push_back("returned");
        c.expectX(s.x);
        EXPECT_FALSE(handle->active());
        // Goes past the tween's natural end, to show that nothing is left running that could move
        // x or log again.
        c.at(2);
        c.expectX(s.x);
        EXPECT_EQ(c.log, s.log);
        Tween::reset();
    }
    // The defaults of both forms are complete false, sendEvent true.
    Ctx c;
    auto byHandle = Tween::tween(c.box, 1, {c.x(10)});
    byHandle->onComplete(c.note("handle"));
    // The clock does not move from here on, so both log entries can come only from inside the stop
    // calls.
    Tween::stop(byHandle);
    auto other = std::make_shared<TweenBox>();
    Tween::tween(other, 1, {TweenProperty::of("x", other.get(), &TweenBox::get_x, &TweenBox::set_x, 1)})
        ->onComplete(c.note("target"));
    Tween::stop(other);
    EXPECT_EQ(c.log, (std::vector<std::string>{"handle", "target"}));
    Tween::reset();
}

TEST(Tween, EasesStartAtZeroAndEndAtOne) {
    using namespace platform::ease;
    const platform::Ease all[] = {linear, quadIn,  quadOut,   quadInOut, cubicIn,   cubicOut,   cubicInOut,
                                  expoIn, expoOut, expoInOut, bounceIn,  bounceOut, bounceInOut};
    for (auto e : all) {
        // The ends need care in the exponential eases: the plain curve 2^(10(t - 1)) gives about
        // 0.001 at 0, far outside this tolerance. A tween lands on its end value only if the ease
        // gives 1 there.
        EXPECT_NEAR(e(0), 0, 1e-9);
        EXPECT_NEAR(e(1), 1, 1e-9);
    }
    // Points inside the curves tell apart eases that share the same ends: 0.5 squared is 0.25, 1 -
    // 0.5 cubed is 0.875, 2 * 0.25 squared is 0.125, and 2 to the power -5 is 1/32.
    EXPECT_DOUBLE_EQ(quadIn(0.5), 0.25);
    EXPECT_DOUBLE_EQ(cubicOut(0.5), 0.875);
    EXPECT_DOUBLE_EQ(quadInOut(0.25), 0.125);
    EXPECT_DOUBLE_EQ(expoIn(0.5), 1.0 / 32);
}
