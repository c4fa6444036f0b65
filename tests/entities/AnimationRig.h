// A plain animator with a few frame ranges and an update signal on a fresh start, stepped one display
// frame at a time with the frame clock's step counts set directly.
#pragma once

#include <memory>

#include "model/SignalThing.h"
#include "render/Animator.h"
#include "render/AnimatorQueue.h"
#include "render/Frames.h"
#include "support/FreshStart.h"

struct AnimationRig {
    testsupport::FreshStart fresh;
    std::unique_ptr<SignalThing> signal = std::make_unique<SignalThing>();
    std::shared_ptr<Animator> animator = Animator::create();

    AnimationRig() {
        auto map = std::make_shared<AnimationMap>();
        for (auto [name, first, last] :
             {std::tuple{"four", 0, 3}, {"one", 0, 0}, {"five", 0, 4}, {"late", 10, 13}, {"empty", 0, -1}}) {
            (*map)[name] = std::make_shared<Animation>(name, first, last);
        }
        animator->animations = map;
    }
    void attach() { animator->set_update(signal.get()); }
    // Listeners still registered (emptied slots dropped first).
    int listeners() {
        signal->clean();
        return signal->get_length();
    }

    // One display frame in which the clock counted n30 steps of 1/30 s and n60 of 1/60 s.
    void frame(int n30 = 1, int n60 = 2) {
        Frames::set_count(Frames::count + 1);
        Frames::framesAt30 = n30;
        Frames::framesAt60 = n60;
        signal->dispatch();
    }
};

// An animator with one animation, "long", of frames 0 to 50, stepped by `update`: long enough that
// a test of the clock sees its steps counted, never its end.
inline std::shared_ptr<Animator> longAnimator(SignalThing& update) {
    auto animator = Animator::create();
    auto map = std::make_shared<AnimationMap>();
    (*map)["long"] = std::make_shared<Animation>("long", 0, 50);
    animator->animations = map;
    animator->set_update(&update);
    return animator;
}
