// Animators, queues and actions: timing of play, reverse and still, chains of callbacks, queue
// replacement, the update signal, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationRig.h"
#include "platform/Error.h"
#include "render/AnimatorAction.h"
#include "render/Frames.h"
#include "support/FreshStart.h"

// The range "four" holds frames 0 to 3 and each 1/30 s step moves on by one. Three steps therefore
// show 1, 2 and 3, and it takes a fourth to end the play and run the callback, so the last frame
// stays up for a full step like the others.
TEST(Animator, PlayThenCallShowsEachFrameForOneStepAndCallsBackOnce) {
    AnimationRig rig;
    rig.attach();
    int calls = 0;
    auto queue = rig.animator->play("four")->call([&] { ++calls; });
    EXPECT_EQ(rig.animator->queue, queue);
    EXPECT_EQ(rig.animator->frameIndex, 0);
    // Steps counted in the display frame of the start do not move it.
    Frames::framesAt30 = 3;
    // Dispatched by hand, without raising Frames::count as rig.frame() does, so the queue still
    // sees the display frame in which the play began and must ignore the three steps.
    rig.signal->dispatch();
    EXPECT_EQ(rig.animator->frameIndex, 0);

    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        rig.frame();
        shown.push_back(rig.animator->frameIndex);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(calls, 0);
    rig.frame(0, 1); // a display frame without a 1/30 s step changes nothing
    EXPECT_EQ(calls, 0);
    rig.frame();
    EXPECT_EQ(calls, 1);
    // The callback was the last action, so the queue is left with nothing running while the
    // animator keeps showing frame 3.
    EXPECT_EQ(queue->action, nullptr);
    EXPECT_EQ(rig.animator->frameIndex, 3);
    for (int i = 0; i < 5; ++i)
        rig.frame();
    EXPECT_EQ(calls, 1);
    // A queue that has run out must also leave the signal, or finished queues would pile up as
    // listeners.
    EXPECT_EQ(rig.listeners(), 0);
}

TEST(Animator, CatchUpStopsAtTheEndFrameAndDropsTheRest) {
    AnimationRig rig;
    rig.attach();
    std::vector<int> seenAtCall;
    rig.animator->play("four")->call([&] { seenAtCall.push_back(rig.animator->frameIndex); });
    // Two steps at once move frame 0 to frame 2, which leaves one frame to show before the end.
    rig.frame(2, 4);
    EXPECT_EQ(rig.animator->frameIndex, 2);
    // Ten steps in one display frame: the fourth finds frame 3 shown and ends the play there.
    rig.frame(10, 20);
    // A single entry of 3 shows that the callback ran once and after the end frame was set,
    // although eight of the ten steps were still to be counted.
    EXPECT_EQ(seenAtCall, (std::vector<int>{3}));
    EXPECT_EQ(rig.animator->frameIndex, 3);
}

TEST(Animator, APlayWithNothingBehindLoopsAndCountsLoops) {
    AnimationRig rig;
    rig.attach();
    // With a single frame, each step reaches the end of the range. As no action waits behind, the
    // play starts over instead of finishing, and looped goes up by one while the frame stays 0.
    auto queue = rig.animator->play("one");
    EXPECT_EQ(queue->looped, 0);
    std::vector<int> loops;
    for (int i = 0; i < 3; ++i) {
        rig.frame();
        loops.push_back(queue->looped);
        EXPECT_EQ(rig.animator->frameIndex, 0);
    }
    EXPECT_EQ(loops, (std::vector<int>{1, 2, 3}));
}

TEST(Animator, ReverseDefaultsToTheLastFrameAtSixtyStepsAndLoops) {
    AnimationRig rig;
    rig.attach();
    rig.animator->reverse("four");
    // The start frame is recorded before any step, so the list begins with 3 and its fifth entry
    // is the wrap from frame 0 back to frame 3.
    std::vector<int> shown{rig.animator->frameIndex};
    for (int i = 0; i < 4; ++i) {
        rig.frame(0, 1); // only 1/60 s steps: a fast action moves on them
        shown.push_back(rig.animator->frameIndex);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0, 3}));
    EXPECT_EQ(rig.animator->offset, 3);
}

// An offset is wrapped by the number of frames and then added to the first frame. For "five", 8
// becomes 3 and -7 becomes -7 + 10 = 3; for "late" with its four frames, -9 becomes -9 + 12 = 3,
// which shows frame 10 + 3 = 13. A plain C++ remainder would leave the negative ones below zero.
TEST(Animator, OffsetsLandInsideTheAnimation) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> start;
        int frame;
        int offset;
    } cases[] = {
        {"play offset 0", [](Animator& a) { a.play("five"); }, 0, 0},
        {"offset 8 of five wraps to the fourth frame", [](Animator& a) { a.play("five", 8); }, 3, 3},
        {"idle from an offset", [](Animator& a) { a.idle("five", 2); }, 2, 2},
        {"reverse default", [](Animator& a) { a.reverse("five"); }, 4, 4},
        {"still -1 holds the last frame", [](Animator& a) { a.still("five", -1); }, 4, 4},
        {"first frame other than 0", [](Animator& a) { a.play("late", 1); }, 11, 1},
        {"still -1 with a first frame other than 0", [](Animator& a) { a.still("late", -1); }, 13, 3},
        {"offset far below minus the frame count", [](Animator& a) { a.play("five", -7); }, 3, 3},
        {"reverse from far below", [](Animator& a) { a.reverse("five", -1001); }, 4, 4},
        {"still far below", [](Animator& a) { a.still("late", -9); }, 13, 3},
    };
    // Each case gets a new rig, attached before the start, since an action does not set its frame
    // until the animator has an update signal.
    for (const Case& c : cases) {
        AnimationRig rig;
        rig.attach();
        c.start(*rig.animator);
        EXPECT_EQ(rig.animator->frameIndex, c.frame) << c.what;
        EXPECT_EQ(rig.animator->offset, c.offset) << c.what;
    }
}

TEST(Animator, StillHoldsAndWhatFollowsItNeverStarts) {
    AnimationRig rig;
    rig.attach();
    rig.animator->still("four", 2);
    bool called = false;
    // Added to the queue that still() installed. Calling animator methods such as play() instead
    // would replace that queue.
    rig.animator->queue->call([&] { called = true; });
    for (int i = 0; i < 10; ++i)
        rig.frame();
    EXPECT_EQ(rig.animator->frameIndex, 2);
    EXPECT_FALSE(called);
    // The length counts waiting actions only: the callback is in it, the running still is not.
    EXPECT_EQ(rig.animator->queue->get_length(), 1);
}

TEST(Animator, PlayAndIdleDifferOnlyInTheMovementName) {
    AnimationRig rig;
    rig.attach();
    rig.animator->play("four");
    rig.animator->idle("five");
    EXPECT_EQ(rig.animator->lastMovementAnimation, "four");
    EXPECT_EQ(rig.animator->lastQueuedAnimation, "five");
    // Neither reverse nor still touches the movement name, so it keeps the value from play()
    // through three later calls, while the queued name follows each of them.
    rig.animator->reverse("one");
    rig.animator->still("late");
    EXPECT_EQ(rig.animator->lastMovementAnimation, "four");
    EXPECT_EQ(rig.animator->lastQueuedAnimation, "late");
}

TEST(Animator, ACallbackWithActionsBehindHandsOverAtOnce) {
    AnimationRig rig;
    rig.attach();
    std::vector<std::string> log;
    // No display frame is stepped in this test. The first callback runs and the play starts while
    // the chain is being built, and the second callback has to wait for the play to end.
    rig.animator->call([&] { log.push_back("first"); })->play("five", 2)->call([&] {
        log.push_back("second");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(rig.animator->animation->name, "five");
    EXPECT_EQ(rig.animator->frameIndex, 2);
}

TEST(Animator, ReplacingTheQueueDropsItsPendingCallbacks) {
    AnimationRig rig;
    rig.attach();
    bool oldCalled = false, newCalled = false;
    // Holding on to the replaced queue keeps it alive, so that its state can be checked after the
    // animator has let go of it.
    auto old = rig.animator->play("one")->call([&] { oldCalled = true; });
    rig.animator->play("one")->call([&] { newCalled = true; });
    EXPECT_EQ(old->action, nullptr); // stopped when it was replaced
    for (int i = 0; i < 3; ++i)
        rig.frame();
    EXPECT_FALSE(oldCalled);
    EXPECT_TRUE(newCalled);
    EXPECT_EQ(rig.listeners(), 0);
}

TEST(Animator, StopKeepsPendingActionsAndTheNextAddStartsTheOldest) {
    AnimationRig rig;
    rig.attach();
    std::vector<std::string> log;
    auto queue = rig.animator->play("four")->call([&] { log.push_back("pending"); });
    queue->stop();
    // Stopping clears the running action but does not start the one behind it, which is why the
    // length stays 1.
    EXPECT_EQ(queue->action, nullptr);
    EXPECT_EQ(queue->get_length(), 1);
    // Six steps are more than the four that "four" needs, so a play that was still running would
    // have reached the callback by now.
    for (int i = 0; i < 6; ++i)
        rig.frame();
    EXPECT_TRUE(log.empty());
    // Adding to a queue that runs nothing starts it again from the front, so the older callback
    // runs before the one just added.
    queue->call([&] { log.push_back("added"); });
    EXPECT_EQ(log, (std::vector<std::string>{"pending", "added"}));
}

TEST(Animator, NothingStartsWithoutAnUpdateSignal) {
    AnimationRig rig;
    auto queue = rig.animator->play("five", 3);
    EXPECT_EQ(rig.animator->queue, queue);
    EXPECT_EQ(queue->action, nullptr);
    EXPECT_EQ(rig.animator->animation, nullptr);
    EXPECT_EQ(rig.animator->frameIndex, 0);
    // Attaching starts the waiting action with the offset it was given, which takes the frame from
    // 0 to 3.
    rig.attach();
    EXPECT_NE(queue->action, nullptr);
    EXPECT_EQ(rig.animator->frameIndex, 3);
    // The same signal again changes nothing.
    rig.frame();
    // A restart here would put the frame back to 3, so 4 proves that the running action was left
    // alone.
    rig.animator->set_update(rig.signal.get());
    EXPECT_EQ(rig.animator->frameIndex, 4);
}

TEST(Animator, ANewUpdateSignalRestartsTheActionAndTheOldOneNoLongerStepsIt) {
    // Locals are destroyed in reverse order, so a signal declared before the rig is still there
    // when the animator goes.
    auto other = std::make_unique<SignalThing>(); // outlives the animator
    AnimationRig rig;
    rig.attach();
    rig.animator->play("five");
    rig.frame();
    EXPECT_EQ(rig.animator->frameIndex, 1);
    rig.animator->set_update(other.get());
    // The action begins again at its own offset rather than going on from frame 1.
    EXPECT_EQ(rig.animator->frameIndex, 0);
    EXPECT_EQ(rig.listeners(), 0);
    rig.frame(); // the old signal
    EXPECT_EQ(rig.animator->frameIndex, 0);
    Frames::set_count(Frames::count + 1);
    // The step counts are still those set by rig.frame() above, so this dispatch brings one 1/30 s
    // step.
    other->dispatch();
    EXPECT_EQ(rig.animator->frameIndex, 1);
}

TEST(Animator, SetQueueWithTheCurrentQueueDoesNotStopIt) {
    AnimationRig rig;
    rig.attach();
    auto queue = rig.animator->play("five");
    // Installing another queue stops the old one, so handing back the current queue must be told
    // apart or it would stop the very animation it should keep.
    rig.animator->set_queue(queue);
    EXPECT_NE(queue->action, nullptr);
}

TEST(Animator, FailuresAndWhatTheyLeaveBehind) {
    AnimationRig rig;
    rig.attach();
    auto running = rig.animator->play("five");
    // Yields the message of a platform::Error, or an empty string when nothing is thrown. Other
    // exception types pass through and fail the test.
    auto messageOf = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const platform::Error& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(messageOf([&] { rig.animator->play("walk_left"); }), "Animation does not exist: walk_left");
    EXPECT_EQ(rig.animator->queue, running);
    EXPECT_NE(running->action, nullptr);
    // The name is recorded before the lookup fails, so it changes even though the running queue
    // does not.
    EXPECT_EQ(rig.animator->lastMovementAnimation, "walk_left");

    // The range 0 to -1 has no frame to show and gives no count to wrap an offset by, so it is
    // refused before the queue is replaced.
    EXPECT_EQ(messageOf([&] { rig.animator->play("empty"); }), "Animation has no frames: empty");
    EXPECT_EQ(messageOf([&] { rig.animator->reverse("empty"); }), "Animation has no frames: empty");
    EXPECT_EQ(rig.animator->queue, running);

    EXPECT_EQ(messageOf([&] { rig.animator->still("empty"); }), "Animation has no frames: empty");
    EXPECT_NE(rig.animator->queue, running); // still installs its queue before the lookup
    EXPECT_EQ(running->action, nullptr);

    auto bare = Animator::create();
    // This animator has neither animations nor an update signal, which shows that the name is
    // checked at the call and not when the action starts.
    EXPECT_EQ(messageOf([&] { bare->idle("walk"); }), "No animations: walk");
    EXPECT_EQ(messageOf([&] { bare->still(""); }), "No animations: ");
}

TEST(Animator, CallbacksMayReplaceStopOrDropTheQueueTheyRunIn) {
    {
        AnimationRig rig;
        rig.attach();
        std::vector<std::string> log;
        // The replacement is made from inside the old queue's callback. Once that returns, the old
        // queue must not go on to its next action, and the new chain must run to its end on later
        // frames.
        rig.animator->play("one")
            ->call([&] {
                log.push_back("replace");
                rig.animator->play("four")->call([&] { log.push_back("new chain"); });
            })
            ->call([&] { log.push_back("dropped"); });
        for (int i = 0; i < 8; ++i)
            rig.frame();
        EXPECT_EQ(log, (std::vector<std::string>{"replace", "new chain"}));
    }
    {
        AnimationRig rig;
        rig.attach();
        std::vector<std::string> log;
        std::shared_ptr<AnimatorQueue> queue;
        // The callback captures the variable by reference and first runs on a later frame, when
        // the assignment is done. Capturing the pointer by value would copy it while still null.
        queue = rig.animator->play("one")
                    ->call([&] {
                        log.push_back("stop");
                        queue->stop();
                    })
                    ->call([&] { log.push_back("after stop"); });
        for (int i = 0; i < 4; ++i)
            rig.frame();
        // Stopping ends the running callback's hand-over; what is pending stays pending.
        EXPECT_EQ(log, (std::vector<std::string>{"stop"}));
        EXPECT_EQ(queue->get_length(), 1);
    }
    {
        // The callback lets go of the last reference to the animator and its queue.
        AnimationRig rig;
        rig.attach();
        bool ran = false;
        // The queue returned by the chain is not kept, so the reset takes away its owner while its
        // callback is still running. The queue has to stay alive until the callback returns.
        rig.animator->play("one")->call([&] {
            ran = true;
            rig.animator.reset();
        });
        for (int i = 0; i < 3; ++i)
            rig.frame();
        EXPECT_TRUE(ran);
        EXPECT_EQ(rig.listeners(), 0);
    }
}

// The third argument of play() makes the action move on 1/60 s steps, about 16.7 ms each. Eight
// advances of 12 ms add up to 96 ms, or 5 whole steps, and the last one makes 196 ms, or 11. The
// remainder of each tick must be carried over, since 12 ms alone never fills a step.
TEST(Animator, RealClockStepsAtUnevenFrameTimes) {
    testsupport::FreshStart fresh;
    fresh.clock.set(5.0);
    // Called after the clock is set: the first frame shown is 0, so the five seconds already on
    // the clock do not count as steps.
    Frames::init();
    SignalThing signal;
    auto animator = longAnimator(signal);
    animator->play("long", 0, true);
    std::vector<int> shown;
    for (double dt : {0.012, 0.012, 0.012, 0.012, 0.012, 0.012, 0.012, 0.012, 0.1}) {
        fresh.clock.advance(dt);
        Frames::tick();
        signal.dispatch();
        shown.push_back(animator->frameIndex);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2, 3, 4, 5, 5, 11}));
}
