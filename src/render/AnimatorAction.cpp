// Shared parts of the queue actions.
#include "render/AnimatorAction.h"

#include "platform/Error.h"
#include "render/Animation.h"
#include "render/AnimatorQueue.h"

AnimatorAction::AnimatorAction(const std::shared_ptr<AnimatorQueue>& queue_)
    : animator(queue_->animator), queue(queue_) {}

int AnimatorAction::normalise(int offset, const Animation& animation) {
    const int total = animation.totalFrames;
    if (total <= 0) {
        throw platform::Error("Animation has no frames: " + animation.name +
                              (animation.source.empty() ? "" : " in " + animation.source));
    }
    // Far-negative offsets wrap like positive ones instead of landing before the first frame.
    int r = offset % total;
    return r < 0 ? r + total : r;
}
