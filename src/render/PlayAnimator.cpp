// Forward play.
#include "render/PlayAnimator.h"

#include "render/Animation.h"

// Steps forward by +1 towards the animation's last frame from a normalised offset, 0 if none is
// given; the animation must not be null.
PlayAnimator::PlayAnimator(const std::shared_ptr<AnimatorQueue>& queue, std::shared_ptr<Animation> animation,
                           std::optional<int> offset, std::optional<bool> fast)
    : SteppingAnimator(queue, animation, normalise(offset.value_or(0), *animation), fast.value_or(false)) {}

void PlayAnimator::tick() {
    step(animation->lastFrame, +1);
}
