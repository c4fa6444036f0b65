// Holding one frame.
#include "entities/StillAnimator.h"

#include "entities/Animation.h"
#include "entities/Animator.h"

// Puts one frame on the animator and stops in the same call: firstFrame 10 with offset 2 sets
// index 12. If the animator is gone, start returns without calling stop.
StillAnimator::StillAnimator(const std::shared_ptr<AnimatorQueue>& queue,
                             std::shared_ptr<Animation> animation_, std::optional<int> frame)
    : AnimatorAction(queue), animation(std::move(animation_)),
      offset(normalise(frame.value_or(0), animation->totalFrames, animation->name)) {}

void StillAnimator::start() {
    auto a = animator.lock();
    if (!a) return;
    a->animation = animation;
    a->set_frameIndex(animation->firstFrame + offset);
    a->offset = offset;
    stop();
}
