// Holding one frame.
#include "render/StillAnimator.h"

#include "render/Animation.h"
#include "render/Animator.h"

// Hands the animator its animation and one fixed offset, normalised at construction with 0 for a
// missing frame. Starting does nothing if the animator is gone.
StillAnimator::StillAnimator(const std::shared_ptr<AnimatorQueue>& queue,
                             std::shared_ptr<Animation> animation_, std::optional<int> frame)
    : AnimatorAction(queue), animation(std::move(animation_)),
      offset(normalise(frame.value_or(0), *animation)) {}

void StillAnimator::start() {
    auto a = animator.lock();
    if (!a) return;
    a->animation = animation;
    a->set_frameIndex(animation->firstFrame + offset);
    a->offset = offset;
    stop();
}
