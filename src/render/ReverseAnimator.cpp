// Backward play.
#include "render/ReverseAnimator.h"

#include "render/Animation.h"

// Plays frames backward by giving the shared stepping code a step of -1 and firstFrame as its end;
// a missing offset becomes -1 before normalising.
ReverseAnimator::ReverseAnimator(const std::shared_ptr<AnimatorQueue>& queue,
                                 std::shared_ptr<Animation> animation, std::optional<int> offset,
                                 std::optional<bool> fast)
    : SteppingAnimator(queue, animation, normalise(offset.value_or(-1), *animation), fast.value_or(true)) {}

void ReverseAnimator::tick() {
    step(animation->firstFrame, -1);
}
