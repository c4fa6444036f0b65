// Base of the four queue actions: play, reverse, still and callback.
#pragma once

#include <memory>

class Animator;
class Animation;
class AnimatorQueue;

class AnimatorAction : public std::enable_shared_from_this<AnimatorAction> {
  public:
    explicit AnimatorAction(const std::shared_ptr<AnimatorQueue>& queue);
    virtual ~AnimatorAction() = default;

    std::weak_ptr<Animator> animator;
    std::weak_ptr<AnimatorQueue> queue;

    virtual void start() {}
    virtual void stop() {}

    // Where an offset of any size lands in an animation of total frames: the remainder taken so
    // it is never negative. Throws "Animation has no frames: " + name (and the file it came from)
    // when the animation has none.
    static int normalise(int offset, const Animation& animation);
};
