// Backward play.
#include "entities/ReverseAnimator.h"

#include "entities/Animation.h"

// Steps by -1 towards the animation's first frame. Without an offset it hands -1 to normalise, and
// fast is on unless told otherwise, the opposite of forward play.
ReverseAnimator::ReverseAnimator(const std::shared_ptr<AnimatorQueue>& queue,
                                 std::shared_ptr<Animation> animation, std::optional<int> offset,
                                 std::optional<bool> fast)
    : SteppingAnimator(queue, animation,
                       normalise(offset.value_or(-1), animation->totalFrames, animation->name),
                       fast.value_or(true)) {}

void ReverseAnimator::tick() {
    step(animation->firstFrame, -1);
}
