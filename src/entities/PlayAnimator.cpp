// Forward play.
#include "entities/PlayAnimator.h"

#include "entities/Animation.h"

// Steps forward towards the animation's last frame, starting from offset 0 with fast off unless
// told otherwise. The animation must not be null, since its totals are read during construction.
PlayAnimator::PlayAnimator(const std::shared_ptr<AnimatorQueue>& queue, std::shared_ptr<Animation> animation,
                           std::optional<int> offset, std::optional<bool> fast)
    : SteppingAnimator(queue, animation,
                       normalise(offset.value_or(0), animation->totalFrames, animation->name),
                       fast.value_or(false)) {}

void PlayAnimator::tick() {
    step(animation->lastFrame, +1);
}
